#pragma once

#include <QString>
#include <QStringView>

// A human-readable name of a type identifier, from the MIME database through the
// identifier ⇄ MIME table of the clipboard backend, or from a small table of standard
// types the database does not describe; "App-private type" when none is known.
namespace TypeDescription {
QString describe(QStringView type);
// The MIME type an identifier stands for; the identifier itself when it already is one.
QString mimeTypeOf(QStringView type);
} // namespace TypeDescription
