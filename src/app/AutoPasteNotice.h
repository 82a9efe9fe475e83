#pragma once

#include <QString>
#include <memory>

class QMessageBox;

// The box that explains why the program cannot paste by itself in this session: it types
// Ctrl+V through the X server's XTEST extension, which the session lacks.
namespace AutoPasteNotice {
QString title();
QString text();
// A box with the explanation, not yet shown.
std::unique_ptr<QMessageBox> create();
// Shows the box without blocking; it deletes itself when closed.
void show();
} // namespace AutoPasteNotice
