/*
 * Collects the words of a numbering group into a style, a level and a start, and then renders the
 * label for a given number. The caller does the counting: it uses continuesWith() to choose
 * between the next number and `start`, and passes the result to label(). Numbers that a style
 * cannot show are written as digits.
 */
#include "model/RtfListNumbering.h"

#include <array>
#include <utility>

namespace {

using namespace std::string_view_literals;

// 3999 is MMMCMXCIX; 4000 would need a fourth M.
constexpr qint64 maxRoman = 3999;
constexpr qint64 maxLetterRepeats = 8; // 27 is "aa", 53 "aaa", …

// Takes the largest amount that still fits, again and again; the pairs such as CM and IV keep a
// numeral from repeating four times. 1994 gives M, CM, XC, IV. The caller limits `value`, since
// the length grows with it.
QString roman(qint64 value) {
    constexpr std::array<std::pair<qint64, std::string_view>, 13> numerals{{
        {1000, "M"sv},
        {900, "CM"sv},
        {500, "D"sv},
        {400, "CD"sv},
        {100, "C"sv},
        {90, "XC"sv},
        {50, "L"sv},
        {40, "XL"sv},
        {10, "X"sv},
        {9, "IX"sv},
        {5, "V"sv},
        {4, "IV"sv},
        {1, "I"sv},
    }};
    QString text;
    for (const auto &[amount, numeral] : numerals) {
        for (; value >= amount; value -= amount)
            text += QLatin1StringView(numeral.data(), qsizetype(numeral.size()));
    }
    return text;
}

// Needs a value of at least 1. For 28, 27 / 26 + 1 gives two repeats and 27 % 26 gives the second
// letter: "BB". Subtracting 1 first keeps 26 at a single "Z".
QString letters(qint64 value) {
    const qint64 repeats = (value - 1) / 26 + 1;
    return QString(qsizetype(repeats), QChar(u'A' + char16_t((value - 1) % 26)));
}

} // namespace

bool RtfListNumbering::read(std::string_view word, qint64 parameter) {
    if (word == "pnlvlblt") {
        bullet = true;
    } else if (word == "pnlvlbody") {
        level = 0;
    } else if (word == "pnlvl") {
        level = parameter;
    } else if (word == "pnlvlcont") {
        continuation = true;
    } else if (word == "pnstart") {
        start = parameter;
    } else if (word == "pndec" || word == "pnord" || word == "pnordt" || word == "pncard") {
        // All four words produce plain digits.
        style = Style::decimal;
    } else if (word == "pnucrm") {
        style = Style::upperRoman;
    } else if (word == "pnlcrm") {
        style = Style::lowerRoman;
    } else if (word == "pnucltr") {
        style = Style::upperLetter;
    } else if (word == "pnlcltr") {
        style = Style::lowerLetter;
    } else {
        return false;
    }
    return true;
}

// The start and the surrounding texts are not compared, so a change in them does not restart the
// count. Bullets carry no number to continue.
bool RtfListNumbering::continuesWith(const RtfListNumbering &other) const {
    return !bullet && !other.bullet && level == other.level && style == other.style;
}

QString RtfListNumbering::label(qint64 value) const {
    if (bullet)
        return before.isEmpty() && after.isEmpty() ? QStringLiteral(u"\u2022") : before + after;
    QString number;
    const bool romanFits = value >= 1 && value <= maxRoman;
    // The limit is 26 * 8 = 208, "ZZZZZZZZ"; 209 is written as digits, as are zero and negative
    // values.
    const bool lettersFit = value >= 1 && value <= 26 * maxLetterRepeats;
    switch (style) {
    case Style::upperRoman:
    case Style::lowerRoman:
        number = romanFits ? roman(value) : QString::number(value);
        break;
    case Style::upperLetter:
    case Style::lowerLetter:
        number = lettersFit ? letters(value) : QString::number(value);
        break;
    case Style::decimal:
        number = QString::number(value);
        break;
    }
    // Lowercasing comes before the texts are joined, so their own case is kept: 4 in lower Roman
    // with ")" after it gives "iv)".
    if (style == Style::lowerRoman || style == Style::lowerLetter)
        number = number.toLower();
    return before + number + after;
}
