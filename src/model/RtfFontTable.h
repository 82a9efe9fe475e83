#pragma once

#include <QHash>
#include <optional>
#include <string_view>

// The fonts of an RTF document's font table (\fonttbl), kept for the code page their text
// is written in: the one their character set stands for (\fcharsetN), or the one they
// name (\cpgN), or else the document's.
class RtfFontTable {
public:
    static constexpr qsizetype maxFonts = 4096; // far beyond any real font table

    // Takes one control word of the font table.
    void read(std::string_view word, std::optional<qint64> parameter);
    // The code page of text in `font`; 0 when it follows the document's code page.
    int codePage(qint64 font) const;

private:
    struct Encoding {
        int codePage = 0;
        bool named = false; // by \cpg, which wins over the character set
    };

    qint64 m_fontBeingDefined = 0;
    QHash<qint64, Encoding> m_fonts;
};
