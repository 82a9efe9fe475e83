#include "app/PlatformBackends.h"

#include "app/AppHotKeys.h"
#include "app/AutoPasteNotice.h"
#include "model/PasteboardTypes.h"

#include "platform/wayland/ForeignToplevels.h"
#include "platform/wayland/PortalGlobalShortcuts.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandFrontmostApplication.h"
#include "platform/wayland/WaylandKeySender.h"
#include "platform/wayland/WaylandPasteboard.h"
#include "platform/x11/QtClipboardGuard.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11WindowEffects.h"

namespace {

std::optional<QString> plainTextOf(const Pasteboard &pasteboard) {
    if (pasteboard.isReading())
        return std::nullopt;
    for (const PasteboardItem &item : pasteboard.items()) {
        for (const PasteboardItem::Entry &entry : item.entries) {
            if (entry.type == PasteboardTypes::plainText && entry.data)
                return QString::fromUtf8(*entry.data);
        }
    }
    return std::nullopt;
}

} // namespace

PlatformBackends::PlatformBackends() = default;
PlatformBackends::~PlatformBackends() = default;

std::unique_ptr<PlatformBackends> PlatformBackends::choose(const QString &appId) {
    const auto display = X11HotKeys::applicationDisplay();
    if (!display)
        return nullptr;
    std::unique_ptr<PlatformBackends> backends(new PlatformBackends);
    backends->m_wayland = WaylandConnection::open();

    // The X server of XWayland sees native Wayland copies only as far as the compositor
    // bridges them: with data control the clipboard is read at the compositor itself.
    if (backends->m_wayland) {
        std::unique_ptr<WaylandPasteboard> pasteboard = WaylandPasteboard::create();
        if (pasteboard) {
            // Qt's own X11 clipboard must still ask XWayland's owners nothing on the main
            // thread; a paste into the program's fields takes the text read here.
            backends->m_clipboardGuard = std::make_unique<QtClipboardGuard>(
                [raw = pasteboard.get()] { return plainTextOf(*raw); });
            backends->m_pasteboard = std::move(pasteboard);
        }
    }
    if (!backends->m_pasteboard)
        backends->m_pasteboard = std::make_unique<X11Pasteboard>();

    if (backends->m_wayland) {
        // XTEST of XWayland reaches X11 windows only: on Wayland the compositor types, or
        // nobody does.
        backends->m_toplevels =
            std::make_unique<ForeignToplevels>(*backends->m_wayland, QStringList{appId});
        backends->m_frontmostApplication =
            std::make_unique<WaylandFrontmostApplication>(*backends->m_toplevels);
        auto keySender =
            std::make_unique<WaylandKeySender>(*backends->m_wayland, *backends->m_toplevels);
        QObject::connect(keySender.get(), &WaylandKeySender::trustRequested,
                         [] { AutoPasteNotice::show(AutoPasteNotice::Cause::NoVirtualKeyboard); });
        backends->m_keySender = std::move(keySender);
    } else {
        auto keySender = std::make_unique<X11KeySender>();
        backends->m_frontmostApplication = std::make_unique<X11FrontmostApplication>(
            [sender = keySender.get()] { return sender->pasteTarget(); });
        QObject::connect(keySender.get(), &X11KeySender::trustRequested,
                         [] { AutoPasteNotice::show(AutoPasteNotice::Cause::NoXTest); });
        backends->m_keySender = std::move(keySender);
    }
    // A Wayland compositor gives keys to the focused window only: an X11 grab fires only
    // while an XWayland window has the focus. The desktop portal's shortcuts work
    // everywhere, where the desktop offers them.
    if (backends->m_wayland)
        backends->m_globalHotKeys =
            PortalGlobalShortcuts::create(QDBusConnection::sessionBus(), &AppHotKeys::describe);
    if (!backends->m_globalHotKeys) {
        backends->m_globalHotKeys = std::make_unique<X11HotKeys>(display->first, display->second);
        backends->m_hotKeysNeedDesktopBinding = backends->m_wayland != nullptr;
    }
    backends->m_windowEffects = std::make_unique<X11WindowEffects>();
    return backends;
}
