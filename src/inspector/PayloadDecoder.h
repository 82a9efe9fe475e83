#pragma once

#include "inspector/DecodeMode.h"
#include "inspector/Payload.h"

#include <QByteArray>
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

// Image (when the type is an image type and the bytes decode), else a decoded binary
// property list (as XML, cut with a note where it nests too deep or grows too large:
// see PlistXml), else strict UTF-8 text when mostly printable, else a hex dump.
Payload autoDecode(const QByteArray &data, QStringView type);

// The rendering of one display mode: auto, lenient UTF-8 text, or a capped hex dump.
Payload decode(const QByteArray &data, QStringView type, DecodeMode mode);

// Offset, hex and character columns, 16 bytes a line, at most `limit` bytes, followed by
// a note when bytes were left out. Lines are joined by line feeds, without a final one.
QString hexDump(const QByteArray &data, qsizetype limit);

// True when fewer than 5 % of the scalars among the first 2048 user-perceived characters
// are C0 controls other than tab, line feed and carriage return. False for empty text.
bool isMostlyPrintable(QStringView text);

// Image conformance of a type identifier: the known image types, plus MIME image types
// that the platform backend keeps under their own name.
bool conformsToImage(QStringView type);
} // namespace PayloadDecoder
