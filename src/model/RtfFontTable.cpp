/*
 * Builds a map from font number to code page, one control word at a time: \f selects the font that
 * the following \fcharset and \cpg words describe.
 */
#include "model/RtfFontTable.h"

#include "model/RtfCodePages.h"

#include <algorithm>

void RtfFontTable::read(std::string_view word, std::optional<qint64> parameter) {
    if (word == "f") {
        m_fontBeingDefined = parameter.value_or(0);
        return;
    }
    const bool fromCharset = word == "fcharset";
    if (!fromCharset && word != "cpg")
        return;
    // A full table ignores new fonts but still updates known ones.
    if (!m_fonts.contains(m_fontBeingDefined) && m_fonts.size() >= maxFonts)
        return;
    Encoding &encoding = m_fonts[m_fontBeingDefined];
    // \cpg wins in either order: \cpg1251\fcharset204 and the reverse both keep the page from
    // \cpg.
    if (fromCharset && !encoding.named) {
        encoding.codePage = RtfCodePages::forCharset(parameter.value_or(0)).value_or(0);
    } else if (!fromCharset) {
        encoding.codePage = int(std::clamp<qint64>(parameter.value_or(0), 0, 0xFFFF));
        encoding.named = true;
    }
}

int RtfFontTable::codePage(qint64 font) const {
    // An unknown font yields a default Encoding, hence 0, and is not added.
    return m_fonts.value(font).codePage;
}
