#include "app/PlatformBackends.h"

#include "app/AppHotKeys.h"
#include "app/AutoPasteNotice.h"
#include "app/HotKeyRoads.h"
#include "model/PasteboardTypes.h"

#include "platform/PasteRoads.h"
#include "platform/kde/KGlobalAccelHotKeys.h"
#include "platform/wayland/CompositorName.h"
#include "platform/wayland/DataControlProtocol.h"
#include "platform/wayland/ForeignToplevels.h"
#include "platform/wayland/KWinFakeInputKeySender.h"
#include "platform/wayland/PortalGlobalShortcuts.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandFrontmostApplication.h"
#include "platform/wayland/WaylandKeySender.h"
#include "platform/wayland/WaylandPasteboard.h"
#include "platform/x11/QtClipboardGuard.h"
#include "platform/x11/WindowManagerName.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11Pasteboard.h"
#include "platform/x11/X11PrimarySelection.h"
#include "platform/x11/X11WindowEffects.h"

#include <QHash>
#include <QStringList>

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

// xterm and urxvt paste PRIMARY: for them the clip's plain text is offered there too.
std::function<bool()> offerAsPrimary(const Pasteboard &pasteboard) {
    return [&pasteboard] {
        const std::optional<QString> text = plainTextOf(pasteboard);
        return text && X11PrimarySelection::offer(*text);
    };
}

QString withName(const QString &kind, const QString &name) {
    return name.isEmpty() ? kind : QStringLiteral("%1 (%2)").arg(kind, name);
}

// The roads of the hot keys, in the order they are tried. KDE's shortcut service serves
// Plasma's X11 and Wayland sessions alike; its desktop portal (5.27) binds nothing and opens
// System Settings, so it is never asked there. A portal is tried only in a Wayland session:
// under X11 the grabs fire in every window.
std::vector<HotKeyRoads::Candidate> hotKeyRoadsOf(xcb_connection_t *connection, xcb_window_t root,
                                                  bool waylandSession, const QString &appId) {
    using Road = HotKeyRoads::Road;
    std::vector<HotKeyRoads::Candidate> roads;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (KGlobalAccelHotKeys::servesSession(bus, qEnvironmentVariable("XDG_CURRENT_DESKTOP"))) {
        roads.push_back({Road::KGlobalAccel,
                         std::make_unique<KGlobalAccelHotKeys>(
                             bus, appId, QStringLiteral("Stashwell"), &AppHotKeys::describe),
                         true});
    } else if (waylandSession) {
        if (auto portal = PortalGlobalShortcuts::create(bus, &AppHotKeys::describe))
            roads.push_back({Road::Portal, std::move(portal), true});
    }
    // A Wayland compositor gives keys to the focused window only: there an X11 grab fires
    // only while an XWayland window has the focus.
    roads.push_back(
        {Road::X11Grabs, std::make_unique<X11HotKeys>(connection, root), !waylandSession});
    return roads;
}

} // namespace

PlatformBackends::PlatformBackends() = default;
PlatformBackends::~PlatformBackends() = default;

void PlatformBackends::choosePasteRoads(const std::function<bool()> &offerAsPrimary) {
    // XTEST of XWayland reaches X11 windows only, and only where the compositor lets an X
    // window manager's request give one the keyboard: the compositor's own road types into
    // its native windows, and on wlroots into all of them.
    auto xtest = std::make_unique<X11KeySender>(offerAsPrimary, X11KeySender::Server::XWayland);
    auto virtualKeyboard =
        std::make_unique<WaylandKeySender>(*m_wayland, *m_toplevels, offerAsPrimary);
    QList<KeySender *> roads;
    if (virtualKeyboard->isTrusted() && m_toplevels->isAvailable()) {
        // wlroots: the toplevel list gives any window the keyboard back, XWayland's too;
        // sway ignores an X client's request for it.
        roads = {virtualKeyboard.get()};
        m_giveKeyboardBack = [raw = virtualKeyboard.get()] { return raw->giveKeyboardBack(); };
        m_panelInputHint = X11WindowEffects::InputHint::IgnoredOnMap;
    } else if (virtualKeyboard->isTrusted()) {
        roads = {xtest.get(), virtualKeyboard.get()};
    } else {
        // KDE Plasma: its fake input, where the desktop entry asks for it. GNOME, weston:
        // XTEST alone, so a native window is pasted into by hand.
        auto fakeInput = std::make_unique<KWinFakeInputKeySender>(*m_wayland);
        roads = {xtest.get(), fakeInput.get()};
        m_pasteRoads.push_back(std::move(fakeInput));
    }
    // Elsewhere an X window the user worked in gets the keyboard back by the window
    // manager of XWayland; for a native one the compositor chooses as the panel hides.
    if (!m_giveKeyboardBack)
        m_giveKeyboardBack = [raw = xtest.get()] { return raw->giveFocusBack(); };
    const QHash<const KeySender *, QString> roadNames{
        {xtest.get(), QStringLiteral("XTest into XWayland windows")},
        {virtualKeyboard.get(), QStringLiteral("Wayland virtual keyboard")},
    };
    QStringList trusted;
    for (const KeySender *road : std::as_const(roads)) {
        if (road->isTrusted())
            trusted.append(roadNames.value(road, QStringLiteral("KWin fake input")));
    }
    m_report.paste =
        trusted.isEmpty() ? QStringLiteral("none") : trusted.join(QStringLiteral(", then "));
    m_pasteRoads.push_back(std::move(xtest));
    m_pasteRoads.push_back(std::move(virtualKeyboard));
    m_keySender = std::make_unique<PasteRoads>(
        roads, [] { AutoPasteNotice::show(AutoPasteNotice::Cause::NoVirtualKeyboard); });
}

std::unique_ptr<PlatformBackends> PlatformBackends::choose(const QString &appId) {
    const auto display = X11HotKeys::applicationDisplay();
    if (!display)
        return nullptr;
    std::unique_ptr<PlatformBackends> backends(new PlatformBackends);
    PlatformReport &report = backends->m_report;
    backends->m_wayland = WaylandConnection::open();
    report.session =
        backends->m_wayland
            ? withName(QStringLiteral("Wayland"), compositorName(backends->m_wayland->display()))
            : withName(QStringLiteral("X11"), windowManagerName(display->first, display->second));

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
            // The session prefers the standard protocol where both are offered.
            report.clipboard =
                withName(QStringLiteral("Wayland data control"),
                         QString::fromLatin1(
                             backends->m_wayland->offers(DataControlProtocol::ext.managerName)
                                 ? DataControlProtocol::ext.managerName
                                 : DataControlProtocol::wlr.managerName));
        }
    }
    if (!backends->m_pasteboard) {
        backends->m_pasteboard = std::make_unique<X11Pasteboard>();
        report.clipboard = backends->m_wayland
                               ? QStringLiteral("X11 selections of XWayland (the compositor offers "
                                                "no data control)")
                               : QStringLiteral("X11 selections");
    }

    if (backends->m_wayland) {
        backends->m_toplevels =
            std::make_unique<ForeignToplevels>(*backends->m_wayland, QStringList{appId});
        backends->m_frontmostApplication =
            std::make_unique<WaylandFrontmostApplication>(*backends->m_toplevels);
        report.frontmostApplication =
            backends->m_toplevels->isAvailable()
                ? QStringLiteral("Wayland foreign toplevels")
                : QStringLiteral("none (the compositor lists no toplevels)");
        backends->choosePasteRoads(offerAsPrimary(*backends->m_pasteboard));
    } else {
        auto keySender = std::make_unique<X11KeySender>(offerAsPrimary(*backends->m_pasteboard));
        backends->m_frontmostApplication = std::make_unique<X11FrontmostApplication>(
            [sender = keySender.get()] { return sender->pasteTarget(); });
        QObject::connect(keySender.get(), &X11KeySender::trustRequested,
                         [] { AutoPasteNotice::show(AutoPasteNotice::Cause::NoXTest); });
        report.frontmostApplication = QStringLiteral("EWMH active window");
        report.paste = keySender->isTrusted() ? QStringLiteral("XTest")
                                              : QStringLiteral("none (the X server has no XTest)");
        backends->m_giveKeyboardBack = [raw = keySender.get()] { return raw->giveFocusBack(); };
        backends->m_keySender = std::move(keySender);
    }
    backends->m_hotKeyRoads = std::make_unique<HotKeyRoads>(
        hotKeyRoadsOf(display->first, display->second, backends->m_wayland != nullptr, appId));
    backends->m_windowEffects = std::make_unique<X11WindowEffects>(backends->m_giveKeyboardBack,
                                                                   backends->m_panelInputHint);
    return backends;
}

PlatformReport PlatformBackends::report() const {
    PlatformReport report = m_report;
    report.hotKeys = m_hotKeyRoads->name();
    if (!m_hotKeyRoads->firesInEveryWindow())
        report.hotKeys += QStringLiteral(" (not in every window)");
    return report;
}
