#pragma once

class QWidget;

// The program's alerts and notes open in front of every other window, the panel included
// (which floats above normal windows), and take the keyboard focus, so that their buttons
// answer at once.
namespace FrontDialog {
// Call before showing `dialog` (show() or exec()).
void bringToFront(QWidget &dialog);
} // namespace FrontDialog
