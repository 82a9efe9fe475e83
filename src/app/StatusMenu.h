#pragma once

#include "commands/MenuEntry.h"
#include "commands/ProgramCommand.h"

#include <QLatin1StringView>
#include <QList>
#include <QString>

class ClipboardMonitor;
class HistoryStore;
class PanelController;
class ProgramMenu;
class StatusMenuHost;

// The tray menu without its widgets: the entries with their titles and states, and what
// each entry does. The menu keeps no state of its own: every time it opens, titles and
// check marks are read afresh from the panel, the monitor and the program's own commands
// (the paste permission, the login item), so changes made elsewhere always show.
class StatusMenu {
public:
    using Action = ProgramCommand::Tray;

    static constexpr QLatin1StringView clearMessage{"Clear clipboard history?"};
    static constexpr QLatin1StringView clearButton{"Clear"};
    static constexpr QLatin1StringView cancelButton{"Cancel"};
    static QString clearInformativeText();

    StatusMenu(HistoryStore &store, ClipboardMonitor &monitor, PanelController &panelController,
               ProgramMenu &program, StatusMenuHost &host);

    // The menu as it is built, before it first opens: a command entry for each action, a
    // separator between groups.
    static QList<MenuEntry> initialEntries();
    // The menu as it reads when it opens now: same entries, refreshed titles and states.
    QList<MenuEntry> entries() const;

    void trigger(Action action);

    // The panel's hot key in the desktop's own notation (Qt writes "Meta+Ctrl+V" here).
    static QString panelKeyText();

private:
    HistoryStore &m_store;
    ClipboardMonitor &m_monitor;
    PanelController &m_panelController;
    ProgramMenu &m_program;
    StatusMenuHost &m_host;
};
