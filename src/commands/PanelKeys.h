#pragma once

#include "platform/HotKeyChords.h"

#include <QKeySequence>
#include <QString>

// The key chords the panel names in its texts, written in the platform's own notation
// ("Ctrl+V" here). Inside the panel the Command key of other platforms is Control; the
// global hot keys are Control+Super ("Meta").
namespace PanelKeys {
inline QString pasteChord() {
    return QKeySequence(Qt::CTRL | Qt::Key_V).toString(QKeySequence::NativeText);
}

// The global hot key that fires hot slot `number` (1 to 5).
inline QString slotHotKey(int number) {
    return QKeySequence(HotKeyChords::keyCombination(HotKeyChords::slot(number - 1)))
        .toString(QKeySequence::NativeText);
}

inline QString togglePanelHotKey() {
    return QKeySequence(HotKeyChords::keyCombination(HotKeyChords::panel()))
        .toString(QKeySequence::NativeText);
}

inline QString hidePanelKey() {
    return QKeySequence(Qt::Key_Escape).toString(QKeySequence::NativeText);
}
} // namespace PanelKeys
