#pragma once

#include "platform/GlobalHotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QList>
#include <optional>
#include <xcb/xcb.h>

typedef struct _XCBKeySymbols xcb_key_symbols_t;

// Global hot keys as passive key grabs on the root window. Presses are read from Qt's
// own xcb event stream through a native event filter, so they arrive on the main thread.
// A grab holds key codes, which a change of the keyboard mapping (another layout, xmodmap)
// gives other keysyms: the grabs are renewed then, on the keys that now carry them.
class X11HotKeys final : public GlobalHotKeys, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Grabs on `root` through `connection`, which must be the application's own
    // connection (its events are the ones the filter sees).
    X11HotKeys(xcb_connection_t *connection, xcb_window_t root, QObject *parent = nullptr);
    // Releases every grab.
    ~X11HotKeys() override;

    // The application's connection and the root window of its default screen; absent
    // when the application does not run on X11.
    static std::optional<std::pair<xcb_connection_t *, xcb_window_t>> applicationDisplay();

    bool grab(quint32 keyCode, quint32 modifiers, quint32 id) override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

    // The keysym of one of the program's virtual key codes, absent for keys it does not use.
    static std::optional<xcb_keysym_t> keysymForKeyCode(quint32 keyCode);
    // The X modifier mask of a program modifier mask, absent when it has a bit X lacks.
    static std::optional<quint16> modifierMaskFor(quint32 modifiers);

private:
    struct Registration {
        xcb_keysym_t keysym;
        quint16 mask;
        quint32 id;
    };
    static quint32 grabKey(xcb_keycode_t keycode, quint16 modifierMask) {
        return (quint32(keycode) << 16) | modifierMask;
    }
    void ungrab(xcb_keycode_t keycode, quint16 modifierMask);
    bool grabKeysym(xcb_keysym_t keysym, quint16 mask, quint32 id);
    // Whether the event tells of a new keyboard mapping: the core MappingNotify, or XKB's
    // new-keyboard and map notices (an XKB client such as Qt gets no core notice for a
    // change of layout).
    bool isMappingChange(const xcb_generic_event_t &event) const;
    void renewGrabs();
    // Whether a press of a grabbed key is the X server repeating a key held down.
    bool isAutoRepeat(const xcb_key_press_event_t &press);

    struct HeldKey {
        xcb_timestamp_t lastTime = XCB_CURRENT_TIME; // of its last press or release
        bool released = false;
    };

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_key_symbols_t *m_symbols;
    QHash<quint32, quint32> m_idsByGrab; // grabKey(keycode, mask) -> hot-key id
    QList<Registration> m_registrations; // the accepted grabs, by keysym
    quint8 m_xkbFirstEvent = 0;          // 0: no XKB
    bool m_renewalScheduled = false;
    QHash<xcb_keycode_t, HeldKey> m_heldKeys;
};
