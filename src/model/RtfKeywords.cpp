/*
 * Answers the RTF reader's questions about single words and bytes from fixed tables, without any
 * state. The word tables are sorted at compile time and searched by halving, and words must match
 * whole and in the same case. A separate pass repairs UTF-16 in the finished text.
 */
#include "model/RtfKeywords.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using namespace std::string_view_literals;

// Destinations whose text is not part of the document body: tables, metadata, pictures,
// page furniture and notes. Sorted, for binary search.
constexpr std::array skippedDestinations{
    "author"sv,
    "buptim"sv,
    "colorschememapping"sv,
    "colortbl"sv,
    "comment"sv,
    "creatim"sv,
    "datastore"sv,
    "doccomm"sv,
    "falt"sv,
    "filetbl"sv,
    "fldinst"sv,
    "footer"sv,
    "footerf"sv,
    "footerl"sv,
    "footerr"sv,
    "footnote"sv,
    "generator"sv,
    "header"sv,
    "headerf"sv,
    "headerl"sv,
    "headerr"sv,
    "info"sv,
    "keywords"sv,
    "latentstyles"sv,
    "listoverridetable"sv,
    "listtable"sv,
    "nonshppict"sv,
    "operator"sv,
    "pict"sv,
    "printim"sv,
    "revtbl"sv,
    "revtim"sv,
    "rsidtbl"sv,
    "stylesheet"sv,
    "subject"sv,
    "themedata"sv,
    "title"sv,
    "xmlnsdecl"sv,
};
// Binary search misses words in an unsorted list without any sign, so a misplaced addition fails
// the build here.
static_assert(std::ranges::is_sorted(skippedDestinations));

// Control words that stand for a character of the text. Sorted by word.
constexpr std::array<std::pair<std::string_view, char16_t>, 20> characterWords{{
    {"bullet", u'\u2022'},    {"cell", u'\t'},          {"emdash", u'\u2014'},
    {"emspace", u'\u2003'},   {"endash", u'\u2013'},    {"enspace", u'\u2002'},
    {"ldblquote", u'\u201C'}, {"line", u'\n'},          {"lquote", u'\u2018'},
    {"ltrmark", u'\u200E'},   {"page", u'\n'},          {"par", u'\n'},
    {"qmspace", u'\u2005'},   {"rdblquote", u'\u201D'}, {"row", u'\n'},
    {"rquote", u'\u2019'},    {"rtlmark", u'\u200F'},   {"sect", u'\n'},
    {"tab", u'\t'},           {"zwj", u'\u200D'},
}};
static_assert(std::ranges::is_sorted(characterWords, {},
                                     &std::pair<std::string_view, char16_t>::first));

} // namespace

namespace RtfKeywords {

bool isSkippedDestination(std::string_view word) {
    return std::ranges::binary_search(skippedDestinations, word);
}

// These three are also in characterWords as line breaks. The reader asks here first for body text,
// where a paragraph end also settles the list label, and takes the plain line break elsewhere.
// \line and \row give a line break without ending the paragraph.
bool endsParagraph(std::string_view word) {
    return word == "par" || word == "sect" || word == "page";
}

std::optional<char16_t> characterForWord(std::string_view word) {
    const auto found = std::ranges::lower_bound(characterWords, word, {},
                                                &std::pair<std::string_view, char16_t>::first);
    // The search gives the place where the word would stand, which may be the end of the table or
    // a different word.
    if (found == characterWords.end() || found->first != word)
        return std::nullopt;
    return found->second;
}

// 'a' and 'A' both give 10. The -1 keeps a wrong byte apart from the digit 0.
int hexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Plain ASCII ranges do not depend on the locale and accept negative char values, for which
// std::isalpha is undefined.
bool isLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}
bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

void replaceLoneSurrogates(QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A valid pair is stepped over whole, so its low half is not taken for a lone one. D83D
        // DE00 stays, while D83D followed by 'a' becomes U+FFFD and 'a'. Each replacement is one
        // unit for one, so the positions do not shift.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

} // namespace RtfKeywords
