/*
 * Holds the state of one name request at a time: ask() stores title, text and callback and brings
 * the panel forward, QML edits the text, and commit() or dismiss() ends the request. Whether
 * m_title is set decides if the bar is visible.
 */
#include "panel/NamePrompt.h"

#include "panel/PanelWindow.h"
#include "platform/Scheduler.h"

#include <utility>

NamePrompt::NamePrompt(PanelWindow &window, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_scheduler(scheduler) {}

void NamePrompt::ask(const QString &title, const QString &initial, const QString &placeholder,
                     std::function<void(const QString &)> commit) {
    setText(initial);
    m_placeholder = placeholder;
    m_commit = std::move(commit);
    m_title = title;
    Q_EMIT changed();
    m_window.activate();
    // The field can only take focus once QML has created it for the shown bar.
    m_scheduler.after(0, this, [this] { setFocused(true); });
}

void NamePrompt::commit() {
    const QString name = m_text.trimmed();
    // dismiss() clears m_commit, so the callback is copied first. It runs last, so a callback that
    // calls ask() again does not have its new request wiped.
    const auto commit = m_commit;
    dismiss();
    if (!name.isEmpty() && commit)
        commit(name);
}

void NamePrompt::dismiss() {
    setFocused(false);
    m_commit = nullptr;
    if (m_title) {
        m_title.reset();
        Q_EMIT changed();
    }
    m_window.giveUpKeyFocus();
}

void NamePrompt::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void NamePrompt::setFocused(bool focused) {
    if (focused == m_focused)
        return;
    m_focused = focused;
    Q_EMIT focusedChanged();
}
