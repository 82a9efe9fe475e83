#pragma once

class ClipboardMonitor;
class Clock;
class HistoryStore;
class KeySender;
class NotificationCenter;
class ProgramCommands;
class QSettings;
class Scheduler;

// The services the panel works with, built before it and living longer: one bundle, so
// that the program, the tests and the benchmarks hand the panel the same things.
struct PanelServices {
    HistoryStore &store;
    ClipboardMonitor &monitor;
    QSettings &settings;
    NotificationCenter &notifications;
    KeySender &keySender;
    const Clock &clock;
    Scheduler &scheduler;
    // The tray menu's commands the panel's ⋯ menu carries.
    ProgramCommands &programCommands;
};
