#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// UTF-8 decoding with exact control over ill-formed input, which Qt's codecs do not give:
// QStringDecoder drops a leading byte-order mark and its replacement rule is not the
// Unicode one.
namespace Utf8Decoder {
// The whole byte string, or nothing when any sequence is ill-formed. NUL bytes and a
// leading byte-order mark are ordinary characters and are kept.
std::optional<QString> decodeStrict(const QByteArray &bytes);

// Whether decodeStrict() would succeed, found without decoding.
bool isWellFormed(QByteArrayView bytes);

// The first `size` bytes, fewer where the cut would fall inside a sequence of up to four
// bytes: either decoding of them is the beginning of the decoding of all the bytes.
QByteArray leadingSequences(const QByteArray &bytes, qsizetype size);

// Never fails: each maximal ill-formed subpart becomes one U+FFFD, the practice the
// Unicode Standard recommends (chapter 3, "U+FFFD Substitution of Maximal Subparts").
QString decodeLenient(const QByteArray &bytes);
} // namespace Utf8Decoder
