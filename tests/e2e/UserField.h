#pragma once

#include "support/TextFieldProcess.h"
#include "support/WaylandTextField.h"

#include <memory>

// The application the user works in, in a Wayland session: a text field of the
// compositor's XWayland (on DISPLAY, under the compositor's X window manager) or a native
// one.
class UserField {
public:
    UserField(bool native, const QString &waylandDisplay) {
        if (native)
            m_native = std::make_unique<WaylandTextField>(waylandDisplay);
        else
            m_x11 = std::make_unique<TextFieldProcess>();
    }

    // Waits until the field has the keyboard.
    bool start() {
        return m_native ? m_native->waitForFocus() : m_x11->start(QStringLiteral("user-field"));
    }
    bool received(const QString &text) const {
        return m_native ? m_native->received(text) : m_x11->received(text);
    }
    bool receivedAnything() const {
        return m_native ? m_native->receivedAnything() : m_x11->receivedAnything();
    }

private:
    std::unique_ptr<WaylandTextField> m_native;
    std::unique_ptr<TextFieldProcess> m_x11;
};
