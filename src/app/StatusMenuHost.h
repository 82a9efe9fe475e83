#pragma once

// What the status menu asks of the desktop: the modal confirmation, the about box and
// ending the program.
class StatusMenuHost {
public:
    virtual ~StatusMenuHost() = default;

    // Asks, modally, whether to clear the unpinned history; true only for "Clear".
    virtual bool confirmClearHistory() = 0;
    virtual void showAbout() = 0;
    // Ends the program through its termination path, which saves everything.
    virtual void quit() = 0;
};
