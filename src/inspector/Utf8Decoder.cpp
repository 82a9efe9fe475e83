#include "inspector/Utf8Decoder.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char16_t replacementCharacter = 0xFFFD;

struct LeadByte {
    int continuationCount; // bytes that must follow; -1 when the byte cannot start a sequence
    unsigned char secondMin;
    unsigned char secondMax;
};

// Well-formed sequences, Unicode Table 3-7: the lead byte fixes how many bytes follow and
// the range of the second one (which excludes overlong forms, surrogates and values above
// U+10FFFF); every later byte is 80..BF.
LeadByte leadByte(unsigned char byte) {
    if (byte >= 0xC2 && byte <= 0xDF)
        return {1, 0x80, 0xBF};
    if (byte == 0xE0)
        return {2, 0xA0, 0xBF};
    if (byte == 0xED)
        return {2, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF)
        return {2, 0x80, 0xBF};
    if (byte == 0xF0)
        return {3, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3)
        return {3, 0x80, 0xBF};
    if (byte == 0xF4)
        return {3, 0x80, 0x8F};
    return {-1, 0, 0};
}

bool isAsciiWord(const unsigned char *bytes) {
    quint64 word;
    std::memcpy(&word, bytes, sizeof word);
    return (word & 0x8080808080808080ULL) == 0;
}

// The sequence that starts at in[i], a byte of 0x80 or above: its code point and where the
// next one starts, or, when it is ill-formed, where its maximal ill-formed subpart ends.
struct Sequence {
    char32_t codePoint = 0;
    qsizetype next = 0;
    bool wellFormed = false;
};

Sequence readSequence(const unsigned char *in, qsizetype i, qsizetype size) {
    const LeadByte lead = leadByte(in[i]);
    if (lead.continuationCount < 0)
        return {0, i + 1, false};
    Sequence sequence{char32_t(in[i] & (0x3F >> lead.continuationCount)), i + 1, true};
    for (int k = 0; k < lead.continuationCount; ++k, ++sequence.next) {
        const unsigned char min = k == 0 ? lead.secondMin : 0x80;
        const unsigned char max = k == 0 ? lead.secondMax : 0xBF;
        const qsizetype at = sequence.next;
        if (at >= size || in[at] < min || in[at] > max) {
            sequence.wellFormed = false;
            return sequence;
        }
        sequence.codePoint = (sequence.codePoint << 6) | (in[at] & 0x3F);
    }
    return sequence;
}

// Decodes into UTF-16. Returns false at the first ill-formed subpart when stopOnError
// is set. A UTF-8 string never needs more UTF-16 code units than it has bytes.
bool decode(const QByteArray &bytes, bool stopOnError, QString &out) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    out = QString(size, Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    char16_t *const begin = dst;

    qsizetype i = 0;
    while (i < size) {
        if (i + 8 <= size && isAsciiWord(in + i)) {
            for (int k = 0; k < 8; ++k)
                *dst++ = in[i + k];
            i += 8;
            continue;
        }
        if (in[i] < 0x80) {
            *dst++ = in[i++];
            continue;
        }
        const Sequence sequence = readSequence(in, i, size);
        i = sequence.next;
        if (!sequence.wellFormed) {
            if (stopOnError)
                return false;
            *dst++ = replacementCharacter;
        } else if (sequence.codePoint >= 0x10000) {
            *dst++ = char16_t(0xD800 + ((sequence.codePoint - 0x10000) >> 10));
            *dst++ = char16_t(0xDC00 + ((sequence.codePoint - 0x10000) & 0x3FF));
        } else {
            *dst++ = char16_t(sequence.codePoint);
        }
    }
    out.resize(dst - begin);
    return true;
}
} // namespace

namespace Utf8Decoder {
std::optional<QString> decodeStrict(const QByteArray &bytes) {
    QString text;
    if (!decode(bytes, true, text))
        return std::nullopt;
    return text;
}

bool isWellFormed(QByteArrayView bytes) {
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        if (i + 8 <= size && isAsciiWord(in + i)) {
            i += 8;
        } else if (in[i] < 0x80) {
            ++i;
        } else {
            const Sequence sequence = readSequence(in, i, size);
            if (!sequence.wellFormed)
                return false;
            i = sequence.next;
        }
    }
    return true;
}

QByteArray leadingSequences(const QByteArray &bytes, qsizetype size) {
    if (size >= bytes.size())
        return bytes;
    // A byte that cannot continue a sequence always begins one, well-formed or not.
    qsizetype end = std::max<qsizetype>(size, 0);
    for (int back = 0; back < 3 && end > 0 && (uchar(bytes[end]) & 0xC0) == 0x80; ++back)
        --end;
    return bytes.first(end);
}

QString decodeLenient(const QByteArray &bytes) {
    QString text;
    decode(bytes, false, text);
    return text;
}
} // namespace Utf8Decoder
