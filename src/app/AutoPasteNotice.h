#pragma once

#include <QString>
#include <memory>

class QMessageBox;

// The box that explains why the program cannot paste by itself in this session: it types
// Ctrl+V through the X server's XTEST extension or the Wayland compositor's virtual
// keyboard, and the session offers neither to it.
namespace AutoPasteNotice {
enum class Cause { NoXTest, NoVirtualKeyboard };
QString title();
QString text(Cause cause = Cause::NoXTest);
// A box with the explanation, not yet shown.
std::unique_ptr<QMessageBox> create(Cause cause = Cause::NoXTest);
// Shows the box without blocking; it deletes itself when closed.
void show(Cause cause = Cause::NoXTest);
} // namespace AutoPasteNotice
