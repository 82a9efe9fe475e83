/*
 * Turns bytes of RTF text into Unicode by way of code page numbers. A font's character set is
 * first mapped to a code page through a sorted table; RtfDecoders then finds or makes the entry
 * for that page and decodes with it. The Symbol encoding goes through a table of its own, the rest
 * through Qt's decoders. Entries stay for the life of the RtfDecoders object, and a page that
 * cannot be looked up is read as Windows-1252.
 */
#include "model/RtfCodePages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Character sets of the RTF font table and the Windows code pages they stand for. Sorted.
constexpr std::array<std::pair<int, int>, 20> codePageOfCharset{{
    {2, RtfCodePages::symbol},
    {77, 10000}, // Mac Roman
    {128, 932},  // Shift-JIS
    {129, 949},  // Hangul
    {130, 1361}, // Johab
    {134, 936},  // GB 2312
    {136, 950},  // Big5
    {161, 1253}, // Greek
    {162, 1254}, // Turkish
    {163, 1258}, // Vietnamese
    {177, 1255}, // Hebrew
    {178, 1256}, // Arabic
    {179, 1256}, // Arabic (traditional)
    {180, 1256}, // Arabic (user)
    {181, 1255}, // Hebrew (user)
    {186, 1257}, // Baltic
    {204, 1251}, // Cyrillic
    {222, 874},  // Thai
    {238, 1250}, // Eastern European
    {254, 437},  // PC 437
}};
// forCharset() searches by halving, so an entry out of order would make lookups miss; this stops
// the build instead.
static_assert(std::ranges::is_sorted(codePageOfCharset));

// The Symbol font's characters from 0x20 to 0xFF (Unicode's mapping of the Adobe Symbol
// encoding); 0 where the font has no character.
constexpr std::array<char16_t, 224> symbolCharacters{
    // 0x20
    u' ', u'!', u'\u2200', u'#', u'\u2203', u'%', u'&', u'\u220B', u'(', u')', u'\u2217', u'+',
    u',', u'\u2212', u'.', u'/',
    // 0x30
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    // 0x40
    u'\u2245', u'\u0391', u'\u0392', u'\u03A7', u'\u0394', u'\u0395', u'\u03A6', u'\u0393',
    u'\u0397', u'\u0399', u'\u03D1', u'\u039A', u'\u039B', u'\u039C', u'\u039D', u'\u039F',
    // 0x50
    u'\u03A0', u'\u0398', u'\u03A1', u'\u03A3', u'\u03A4', u'\u03A5', u'\u03C2', u'\u03A9',
    u'\u039E', u'\u03A8', u'\u0396', u'[', u'\u2234', u']', u'\u22A5', u'_',
    // 0x60
    u'\uF8E5', u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3',
    u'\u03B7', u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD', u'\u03BF',
    // 0x70
    u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5', u'\u03D6', u'\u03C9',
    u'\u03BE', u'\u03C8', u'\u03B6', u'{', u'|', u'}', u'\u223C', 0,
    // 0x80 to 0x9F: no characters
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    u'\u20AC', u'\u03D2', u'\u2032', u'\u2264', u'\u2044', u'\u221E', u'\u0192', u'\u2663',
    u'\u2666', u'\u2665', u'\u2660', u'\u2194', u'\u2190', u'\u2191', u'\u2192', u'\u2193',
    // 0xB0
    u'\u00B0', u'\u00B1', u'\u2033', u'\u2265', u'\u00D7', u'\u221D', u'\u2202', u'\u2022',
    u'\u00F7', u'\u2260', u'\u2261', u'\u2248', u'\u2026', u'\u23D0', u'\u23AF', u'\u21B5',
    // 0xC0
    u'\u2135', u'\u2111', u'\u211C', u'\u2118', u'\u2297', u'\u2295', u'\u2205', u'\u2229',
    u'\u222A', u'\u2283', u'\u2287', u'\u2284', u'\u2282', u'\u2286', u'\u2208', u'\u2209',
    // 0xD0
    u'\u2220', u'\u2207', u'\u00AE', u'\u00A9', u'\u2122', u'\u220F', u'\u221A', u'\u22C5',
    u'\u00AC', u'\u2227', u'\u2228', u'\u21D4', u'\u21D0', u'\u21D1', u'\u21D2', u'\u21D3',
    // 0xE0
    u'\u25CA', u'\u2329', u'\u00AE', u'\u00A9', u'\u2122', u'\u2211', u'\u239B', u'\u239C',
    u'\u239D', u'\u23A1', u'\u23A2', u'\u23A3', u'\u23A7', u'\u23A8', u'\u23A9', u'\u23AA',
    // 0xF0
    0, u'\u232A', u'\u222B', u'\u2320', u'\u23AE', u'\u2321', u'\u239E', u'\u239F', u'\u23A0',
    u'\u23A4', u'\u23A5', u'\u23A6', u'\u23AB', u'\u23AC', u'\u23AD', 0};

// Gives exactly one character per byte. Byte 0xB7 is 183, its index is 183 - 32 = 151, and the
// table holds U+2022, the bullet, there. Bytes below 0x20 and gaps in the table become U+FFFD.
QString decodeSymbol(QByteArrayView bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the range test
        // below without this cast.
        const auto value = static_cast<unsigned char>(byte);
        const char16_t character = value >= 0x20 ? symbolCharacters[value - 0x20] : 0;
        text.append(character ? QChar(character) : QChar::ReplacementCharacter);
    }
    return text;
}

QStringDecoder decoderForCodePage(int codePage) {
    // The decoders are reused for unrelated runs of text, so a multi-byte character cut off at the
    // end of one run must not affect the start of the next.
    constexpr auto flags = QStringConverter::Flag::Stateless;
    if (codePage == 65001)
        return QStringDecoder(QStringConverter::Utf8, flags);
    if (codePage == 10000)
        return QStringDecoder("macintosh", flags);
    // RTF code pages are Windows code page numbers, 16 bits wide.
    if (codePage > 0 && codePage <= 0xFFFF) {
        // Qt finds these decoders by name, and the name that works differs between pages and
        // platforms. For 437 the tries are "windows-437", "cp437" and "IBM437", and the first
        // valid decoder is used.
        for (const char *prefix : {"windows-", "cp", "IBM"}) {
            QStringDecoder decoder((QByteArray(prefix) + QByteArray::number(codePage)).constData(),
                                   flags);
            if (decoder.isValid())
                return decoder;
        }
    }
    // Reached for zero, negative and oversized numbers as well as for pages no name was found for.
    return QStringDecoder("windows-1252", flags);
}

} // namespace

namespace RtfCodePages {

std::optional<int> forCharset(qint64 charset) {
    const auto found =
        std::ranges::lower_bound(codePageOfCharset, charset, {}, &std::pair<int, int>::first);
    // The search stops at the first key not below `charset`, so an exact match must still be
    // checked: 204 finds 1251, while 3 stops at 77 and is absent.
    if (found == codePageOfCharset.end() || found->first != charset)
        return std::nullopt;
    return found->second;
}

} // namespace RtfCodePages

QString RtfDecoders::decode(int codePage, QByteArrayView bytes) {
    Entry &entry = entryFor(codePage);
    // Tests the entry's page and not the argument, because a full list may have answered with
    // Windows-1252 instead.
    if (entry.codePage == RtfCodePages::symbol)
        return decodeSymbol(bytes);
    return entry.decoder.decode(bytes);
}

// The reference points into the vector, so it holds only until the next call that adds an entry.
RtfDecoders::Entry &RtfDecoders::entryFor(int codePage) {
    for (Entry &entry : m_entries)
        if (entry.codePage == codePage)
            return entry;
    // Pages already in the list keep their decoders; only new ones are replaced. If 1252 is not
    // among the first 16, it is added once as a seventeenth entry, and the list grows no further.
    if (m_entries.size() >= maxCodePages)
        codePage = RtfCodePages::windowsLatin1;
    for (Entry &entry : m_entries)
        if (entry.codePage == codePage)
            return entry;
    if (codePage == RtfCodePages::symbol)
        return m_entries.emplace_back(Entry{codePage, QStringDecoder()});
    // The entry keeps the requested number even if its decoder fell back to Windows-1252, so a
    // failed search by name is not repeated for each run.
    return m_entries.emplace_back(Entry{codePage, decoderForCodePage(codePage)});
}
