#pragma once

#include "model/PasteboardTypes.h"

#include <QString>
#include <QStringView>

// Translation between the MIME types and X11 targets of a selection and the program's
// type identifiers. Types the table does not know keep their own name both ways, so
// that any payload survives a round trip.
namespace MimeTypeTable {

// The program type a selection target stands for; the target itself when unmapped.
QString typeForTarget(QStringView target);

// The MIME type under which a program type is offered; the type itself when unmapped.
QString targetForType(QStringView type);

// Targets that describe the selection rather than carry content: ICCCM bookkeeping
// (TARGETS, TIMESTAMP, MULTIPLE, ...), clipboard-manager hand-over (SAVE_TARGETS),
// Qt's synthetic formats and the legacy text encodings (see plainTextPreference).
bool isContentTarget(QStringView target);

// Rank of a target among the aliases of plain text, lower is preferred; -1 when the
// target is no plain-text alias. Only the best alias offered is read: they all carry
// the same text. STRING (ISO 8859-1) is the last resort of owners that offer no UTF-8.
int plainTextPreference(QStringView target);

// The ICCCM target of Latin-1 text.
inline constexpr QLatin1StringView latin1StringTarget{"STRING"};

// The password-manager hint travels under its own name as an X11 target.
inline constexpr QLatin1StringView passwordManagerHintTarget = PasteboardTypes::passwordManagerHint;

} // namespace MimeTypeTable
