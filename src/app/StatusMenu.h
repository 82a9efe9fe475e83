#pragma once

#include <QKeySequence>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <optional>

class ClipboardMonitor;
class HistoryStore;
class KeySender;
class LoginItem;
class PanelController;
class StatusMenuHost;

// The tray menu without its widgets: the entries with their titles and states, and what
// each entry does. The menu keeps no state of its own: every time it opens, titles and
// check marks are read afresh from the panel, the monitor, the paste permission and the
// login item, so changes made elsewhere always show.
class StatusMenu {
public:
    enum class Action {
        TogglePanel,
        TogglePause,
        ClearHistory,
        EnableAutoPaste,
        ToggleLaunchAtLogin,
        ShowAbout,
        Quit,
    };

    struct Entry {
        std::optional<Action> action; // absent: a separator
        QString title;
        bool checkable = false;
        bool checked = false;
        QKeySequence shortcut;
        QString helpText; // shown when the pointer rests on the entry
        friend bool operator==(const Entry &, const Entry &) = default;
    };

    static constexpr QLatin1StringView clearMessage{"Clear clipboard history?"};
    static constexpr QLatin1StringView clearButton{"Clear"};
    static constexpr QLatin1StringView cancelButton{"Cancel"};
    static QString clearInformativeText();

    StatusMenu(HistoryStore &store, ClipboardMonitor &monitor, PanelController &panelController,
               KeySender &keySender, LoginItem &loginItem, StatusMenuHost &host);

    // The menu as it is built, before it first opens.
    static QList<Entry> initialEntries();
    // The menu as it reads when it opens now: same entries, refreshed titles and states.
    QList<Entry> entries() const;

    void trigger(Action action);

    // The panel's hot key in the desktop's own notation (Qt writes "Meta+Ctrl+V" here).
    static QString panelKeyText();

private:
    HistoryStore &m_store;
    ClipboardMonitor &m_monitor;
    PanelController &m_panelController;
    KeySender &m_keySender;
    LoginItem &m_loginItem;
    StatusMenuHost &m_host;
};
