#pragma once

#include "commands/MenuEntry.h"
#include "commands/ProgramCommand.h"

#include <QList>

// The program's own commands as the panel reaches them: the entries of the tray menu that
// the panel's ⋯ menu carries, and what choosing one does. The program answers (it holds the
// login item, the tray and the dialogs); the panel only places the entries.
class ProgramCommands {
public:
    virtual ~ProgramCommands() = default;

    // The entries the ⋯ menu carries now, in the tray menu's order and with its titles,
    // check marks and help: Set Up Hot Keys… while the hot keys miss windows and, while no
    // tray shows the tray menu, Auto-Paste, Launch at Login and About as well. Asked at each
    // opening, so a tray host that came or went meanwhile counts.
    virtual QList<MenuEntry> panelEntries() const = 0;
    // Runs an entry chosen from the ⋯ menu.
    virtual void run(ProgramCommand::Tray command) = 0;
};
