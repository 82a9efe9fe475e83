#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// UTF-8 decoding with exact control over ill-formed input, which Qt's codecs do not give:
// QStringDecoder drops a leading byte-order mark and its replacement rule is not the
// Unicode one.
namespace Utf8Decoder {
// The whole byte string, or nothing when any sequence is ill-formed. NUL bytes and a
// leading byte-order mark are ordinary characters and are kept.
std::optional<QString> decodeStrict(const QByteArray &bytes);

// Never fails: each maximal ill-formed subpart becomes one U+FFFD, the practice the
// Unicode Standard recommends (chapter 3, "U+FFFD Substitution of Maximal Subparts").
QString decodeLenient(const QByteArray &bytes);
} // namespace Utf8Decoder
