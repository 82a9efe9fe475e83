#pragma once

#include "commands/ProgramCommands.h"

// The program's side of the panel's ⋯ menu: carries the entries a test gives it and records
// the commands chosen.
class FakeProgramCommands final : public ProgramCommands {
public:
    QList<MenuEntry> panelEntries() const override { return entries; }
    void run(ProgramCommand::Tray command) override { ran.append(command); }

    QList<MenuEntry> entries;
    QList<ProgramCommand::Tray> ran;
};
