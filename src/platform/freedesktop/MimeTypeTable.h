#pragma once

#include "model/PasteboardTypes.h"

#include <QString>
#include <QStringView>

// Translation between the MIME types and X11 targets of a selection (X11 or Wayland) and
// the program's type identifiers. Types the table does not know keep their own name both ways, so
// that any payload survives a round trip.
namespace MimeTypeTable {

// The program type a selection target stands for; the target itself when unmapped.
QString typeForTarget(QStringView target);

// The MIME type under which a program type is offered; the type itself when unmapped.
QString targetForType(QStringView type);

// Targets that describe the selection rather than carry content: ICCCM bookkeeping
// (TARGETS, TIMESTAMP, MULTIPLE, ...), clipboard-manager hand-over (SAVE_TARGETS),
// server resources (PIXMAP, BITMAP, DRAWABLE: an identifier, no bytes of an image),
// Qt's synthetic formats and the legacy text encodings (see plainTextPreference).
bool isContentTarget(QStringView target);

// Whether `target` is a bitmap format a toolkit makes from the same image as the
// `image/png` it offers beside it: Qt and GTK owners list every format their image
// writers know (bmp, jpeg, tiff, ico, ppm, xpm, …) and encode each one only when asked;
// GTK names its icon format also application/ico and text/ico.
// Where an owner offers image/png these are not read. Vector images (image/svg+xml and
// its kin) and image/gif, which may be animated, are content of their own.
bool isBitmapConversion(QStringView target);

// The target under which an image is read when the owner offers it.
inline constexpr QLatin1StringView pngTarget{"image/png"};

// Rank of a target among the aliases of plain text, lower is preferred; -1 when the
// target is no plain-text alias. Only the best alias offered is read: they all carry
// the same text, the one that needs no conversion first (UTF8_STRING keeps the owner's
// line breaks). STRING (ISO 8859-1) is the last resort of owners that offer no UTF-8.
int plainTextPreference(QStringView target);

// The ICCCM target of Latin-1 text.
inline constexpr QLatin1StringView latin1StringTarget{"STRING"};

// The password-manager hint travels under its own name as an X11 target.
inline constexpr QLatin1StringView passwordManagerHintTarget = PasteboardTypes::passwordManagerHint;

} // namespace MimeTypeTable
