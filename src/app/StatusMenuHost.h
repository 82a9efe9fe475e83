#pragma once

// What the program's menus ask of the desktop: the modal confirmation, the about box, the
// hot-key setup and ending the program.
class StatusMenuHost {
public:
    virtual ~StatusMenuHost() = default;

    // Asks, modally, whether to clear the unpinned history; true only for "Clear".
    virtual bool confirmClearHistory() = 0;
    virtual void showAbout() = 0;
    // "Set Up Hot Keys…": offers to bind the hot keys in the desktop's own settings.
    virtual void runHotKeySetup() = 0;
    // Ends the program through its termination path, which saves everything.
    virtual void quit() = 0;
};
