#pragma once

#include <QObject>

// System-wide hot keys. Key codes and modifier masks are the program's own notation
// (virtual key codes of the ANSI keyboard, Carbon-style modifier bits); a backend maps
// them to its platform at its boundary. Grabs last until the backend is destroyed.
class GlobalHotKeys : public QObject {
    Q_OBJECT
public:
    // Modifier bits of the program's notation.
    static constexpr quint32 commandKey = 0x100;
    static constexpr quint32 shiftKey = 0x200;
    static constexpr quint32 optionKey = 0x800;
    static constexpr quint32 controlKey = 0x1000;

    using QObject::QObject;

    // Grabs the combination for this program and tags its presses with `id`. False when
    // the platform refuses it (another program holds it, the key is unknown here);
    // nothing is reported beyond the result.
    virtual bool grab(quint32 keyCode, quint32 modifiers, quint32 id) = 0;

Q_SIGNALS:
    // A grabbed combination was pressed. Emitted on the main thread, from inside the
    // platform's event delivery: receivers should defer real work.
    void pressed(quint32 id);
    // A combination grab() accepted is not bound after all: a desktop that binds later (the
    // desktop portal) refused it. It does nothing from now on.
    void lost(quint32 id);
};
