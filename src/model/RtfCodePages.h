#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <optional>
#include <vector>

// Code pages of RTF text: the Windows code page that a font's character set (\fcharsetN)
// stands for, and the decoding of bytes in a code page.
namespace RtfCodePages {
inline constexpr int windowsLatin1 = 1252;
// The Symbol font's own encoding (Windows calls it CP_SYMBOL): Greek letters and
// mathematical signs in place of Latin ones, the list bullet at 0xB7.
inline constexpr int symbol = 42;

// The code page of a font character set; absent for the ANSI and default sets and for sets
// RTF does not define, whose text follows the document's code page.
std::optional<int> forCharset(qint64 charset);
} // namespace RtfCodePages

// Decodes text for one document in the code pages it names. Each decoder is made once:
// finding a code page by name costs far more than decoding the short runs of text between
// font changes. Only the first few distinct code pages are looked up; a document that names
// more (no real one does) gets Windows-1252 for the rest, so its cost stays linear.
class RtfDecoders {
public:
    static constexpr std::size_t maxCodePages = 16;

    QString decode(int codePage, QByteArrayView bytes);

private:
    struct Entry {
        int codePage;
        QStringDecoder decoder; // invalid for the Symbol encoding, which has its own table
    };
    Entry &entryFor(int codePage);

    std::vector<Entry> m_entries;
};
