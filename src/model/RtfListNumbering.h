#pragma once

#include <QString>
#include <string_view>

// Paragraph numbering as RTF's older list form describes it: a {\*\pn …} group in a
// paragraph's properties, with the style of the number, where it starts and the text
// before (\pntxtb) and after (\pntxta) it. Readers that understand it make the label
// themselves; the \pntext a writer may add is only for readers that do not.
struct RtfListNumbering {
    enum class Style { decimal, upperRoman, lowerRoman, upperLetter, lowerLetter };
    // Labels are short; text beyond this in \pntxtb or \pntxta is left out.
    static constexpr qsizetype maxAffixLength = 32;

    bool bullet = false;       // \pnlvlblt
    bool continuation = false; // \pnlvlcont: a paragraph of the list without a label
    qint64 level = 0;          // \pnlvlbody is 0, \pnlvlN is N
    qint64 start = 1;          // \pnstartN
    Style style = Style::decimal;
    QString before; // \pntxtb
    QString after;  // \pntxta

    // Takes one control word of the \pn group; false when it is not a numbering word.
    bool read(std::string_view word, qint64 parameter);
    // Whether `other` continues this numbering in the next paragraph.
    bool continuesWith(const RtfListNumbering &other) const;
    // The label of the paragraph numbered `value`: a bullet, or the number in its style
    // between the texts before and after.
    QString label(qint64 value) const;
};
