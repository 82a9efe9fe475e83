#pragma once

#include "inspector/DecodeMode.h"
#include "inspector/Payload.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringView>

// Turns the bytes of one representation into something the inspector can show. Stateless;
// every failure falls through to a simpler rendering, the last one being a hex dump.
namespace PayloadDecoder {
inline constexpr qsizetype hexDumpLimit = 16384;
inline constexpr qsizetype printabilitySample = 2048; // user-perceived characters
inline constexpr double controlCharacterThreshold = 0.05;
inline constexpr qsizetype bytesPerHexDumpLine = 16;
inline constexpr qsizetype hexColumnWidth = 50;
// How much of a text the inspector lays out. Qt lays out a paragraph with no place to break
// a line in quadratic time (256 KiB: 3.3 s on the main thread) and keeps some 600 bytes per
// line (1,000,000 lines: 594 MB); these bounds keep a text's layout under 50 ms and 50 MB.
inline constexpr qsizetype shownTextCharacters = 16384; // UTF-16 code units
inline constexpr qsizetype shownTextLines = 1024;
// The largest an image is decoded: the inspector shows it at most 150 points high, which is
// 450 pixels at three pixels a point. A larger image is scaled while it is decoded, so one
// too large to decode whole (8000 × 8000 needs 244 MiB) still shows.
inline constexpr QSize imageBound{2048, 512};

// Image (when the type is an image type and the bytes decode; fitted within imageBound),
// else a decoded binary
// property list (as XML, cut with a note where it nests too deep or grows too large:
// see PlistXml), else strict UTF-8 text when mostly printable, else a hex dump.
Payload autoDecode(const QByteArray &data, QStringView type);

// The rendering of one display mode: auto, lenient UTF-8 text, or a capped hex dump.
Payload decode(const QByteArray &data, QStringView type, DecodeMode mode);

// The rendering of a mode as the inspector lays it out: as decode(), with a text cut as
// shownText() says. Of a large text only the beginning is decoded (all of it is checked).
Payload decodeShown(const QByteArray &data, QStringView type, DecodeMode mode);

// Whether the automatic rendering would hand the bytes to the image decoder: an image type
// whose bytes the decoder may take. Looks at the header only.
bool mayBeImage(const QByteArray &data, QStringView type);

// The automatic rendering as decodeShown() gives it for bytes found not to decode as an
// image: a decoded property list, a text or a hex dump.
Payload decodeShownAsNoImage(const QByteArray &data, QStringView type);

// Offset, hex and character columns, 16 bytes a line, at most `limit` bytes, followed by
// a note when bytes were left out. Lines are joined by line feeds, without a final one.
QString hexDump(const QByteArray &data, qsizetype limit);

// The text of a payload of `payloadBytes` as the inspector lays it out: the whole text when
// it has at most shownTextCharacters and shownTextLines, else its beginning up to the first
// bound it meets (a surrogate pair is never split), an empty line, and a note saying how
// much of how large a payload is shown and that Export gives the whole of it. Looks at no
// more than the first shownTextCharacters of the text.
QString shownText(const QString &text, qsizetype payloadBytes);

// True when fewer than 5 % of the scalars among the first 2048 user-perceived characters
// are C0 controls other than tab, line feed and carriage return. False for empty text.
bool isMostlyPrintable(QStringView text);

// Image conformance of a type identifier: the known image types, plus MIME image types
// that the platform backend keeps under their own name.
bool conformsToImage(QStringView type);
} // namespace PayloadDecoder
