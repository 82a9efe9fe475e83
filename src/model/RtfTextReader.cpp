#include "model/RtfTextReader.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace std::string_view_literals;

// Destinations whose text is not part of the document body: tables, metadata, pictures,
// embedded objects, page furniture and notes. Sorted, for binary search.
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
    "fonttbl"sv,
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
    "object"sv,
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

bool isSkippedDestination(std::string_view word) {
    return std::ranges::binary_search(skippedDestinations, word);
}

std::optional<char16_t> characterForWord(std::string_view word) {
    const auto found = std::ranges::lower_bound(characterWords, word, {},
                                                &std::pair<std::string_view, char16_t>::first);
    if (found == characterWords.end() || found->first != word)
        return std::nullopt;
    return found->second;
}

constexpr int defaultCodePage = 1252;

QStringDecoder decoderForCodePage(int codePage) {
    constexpr auto flags = QStringConverter::Flag::Stateless;
    if (codePage == 65001)
        return QStringDecoder(QStringConverter::Utf8, flags);
    if (codePage == 10000)
        return QStringDecoder("macintosh", flags);
    for (const char *prefix : {"windows-", "cp", "IBM"}) {
        QStringDecoder decoder((QByteArray(prefix) + QByteArray::number(codePage)).constData(),
                               flags);
        if (decoder.isValid())
            return decoder;
    }
    return QStringDecoder("windows-1252", flags);
}

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

bool isLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}
bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Unpaired UTF-16 surrogates (a \u pair cut short) would make the text invalid.
void replaceLoneSurrogates(QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
}

struct GroupState {
    bool skipped = false;
    qint64 unicodeFallbackLength = 1; // \ucN: characters after \uN that only older readers show
};

// A single pass over the bytes with an explicit group stack, so input of any nesting
// depth costs linear time and constant native stack.
class Reader {
public:
    explicit Reader(const QByteArray &rtf)
        : bytes(rtf)
        , decoder(decoderForCodePage(defaultCodePage)) {}

    std::optional<QString> read() {
        qsizetype start = 0;
        while (start < bytes.size() && isWhiteSpace(bytes.at(start)))
            ++start;
        if (!QByteArrayView(bytes).sliced(start).startsWith("{\\rtf"))
            return std::nullopt;
        pos = start;
        while (pos < bytes.size()) {
            const char ch = bytes.at(pos);
            if (ch == '{') {
                ++pos;
                openGroup();
            } else if (ch == '}') {
                ++pos;
                closeGroup();
                if (groups.empty())
                    return finish();
            } else if (ch == '\\') {
                ++pos;
                readControl();
            } else if (ch == '\r' || ch == '\n') {
                ++pos; // line breaks of the source are not text
            } else {
                ++pos;
                ignorableNext = false;
                appendByte(ch);
            }
        }
        return std::nullopt; // the document group never closed
    }

private:
    static bool isWhiteSpace(char ch) {
        return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f' || ch == '\v';
    }

    void openGroup() {
        fallbackRemaining = 0;
        groups.push_back(current);
    }

    void closeGroup() {
        fallbackRemaining = 0;
        ignorableNext = false;
        current = groups.back();
        groups.pop_back();
    }

    std::optional<QString> finish() {
        // A brace after the document's closing one means the groups do not balance.
        const QByteArrayView rest = QByteArrayView(bytes).sliced(pos);
        if (rest.contains('{') || rest.contains('}'))
            return std::nullopt;
        flushBytes();
        replaceLoneSurrogates(text);
        return text;
    }

    void readControl() {
        if (pos >= bytes.size())
            return;
        const char first = bytes.at(pos);
        if (isLetter(first)) {
            readControlWord();
        } else if (first == '\'') {
            ++pos;
            readHexEscape();
        } else {
            ++pos;
            controlSymbol(first);
        }
    }

    void readControlWord() {
        const qsizetype wordStart = pos;
        while (pos < bytes.size() && isLetter(bytes.at(pos)))
            ++pos;
        const std::string_view word(bytes.constData() + wordStart, size_t(pos - wordStart));

        std::optional<qint64> parameter;
        const bool negative =
            pos + 1 < bytes.size() && bytes.at(pos) == '-' && isDigit(bytes.at(pos + 1));
        if (negative)
            ++pos;
        if (pos < bytes.size() && isDigit(bytes.at(pos))) {
            qint64 value = 0;
            for (; pos < bytes.size() && isDigit(bytes.at(pos)); ++pos)
                value = std::min<qint64>(value * 10 + (bytes.at(pos) - '0'), qint64(1) << 40);
            parameter = negative ? -value : value;
        }
        if (pos < bytes.size() && bytes.at(pos) == ' ')
            ++pos; // the space delimits the word and is not text

        controlWord(word, parameter);
    }

    void readHexEscape() {
        ignorableNext = false;
        if (pos + 1 >= bytes.size())
            return;
        const int high = hexValue(bytes.at(pos));
        const int low = hexValue(bytes.at(pos + 1));
        if (high < 0 || low < 0)
            return;
        pos += 2;
        appendByte(char(high * 16 + low));
    }

    void controlWord(std::string_view word, std::optional<qint64> parameter) {
        const bool ignorable = std::exchange(ignorableNext, false);
        if (word == "bin") {
            // Raw binary data follows; it may contain any byte, braces included.
            pos += std::clamp<qint64>(parameter.value_or(0), 0, bytes.size() - pos);
        }
        if (consumeFallback())
            return;
        if (ignorable || isSkippedDestination(word)) {
            current.skipped = true;
            return;
        }
        if (word == "uc") {
            current.unicodeFallbackLength = std::max<qint64>(0, parameter.value_or(1));
        } else if (word == "u") {
            if (parameter)
                appendUnicode(*parameter);
        } else if (word == "ansicpg") {
            setCodePage(int(parameter.value_or(defaultCodePage)));
        } else if (word == "ansi") {
            setCodePage(defaultCodePage);
        } else if (word == "mac") {
            setCodePage(10000);
        } else if (word == "pc") {
            setCodePage(437);
        } else if (word == "pca") {
            setCodePage(850);
        } else if (const auto character = characterForWord(word)) {
            appendCharacter(*character);
        }
    }

    void controlSymbol(char symbol) {
        if (symbol == '*') {
            ignorableNext = true;
            return;
        }
        ignorableNext = false;
        if (consumeFallback())
            return;
        switch (symbol) {
        case '\\':
        case '{':
        case '}':
            appendCharacter(char16_t(symbol));
            break;
        case '~':
            appendCharacter(u'\u00A0');
            break;
        case '_':
            appendCharacter(u'\u2011');
            break;
        case '\r':
        case '\n':
            appendCharacter(u'\n'); // a backslash before a line break is a paragraph mark
            break;
        default:
            break; // \- (optional hyphen) and formula/index symbols have no text
        }
    }

    // After \uN the next \ucN characters (a \'hh, a control word or symbol, or a byte of
    // text counting as one each) are the fallback for readers without Unicode.
    bool consumeFallback() {
        if (fallbackRemaining == 0)
            return false;
        --fallbackRemaining;
        return true;
    }

    void appendUnicode(qint64 value) {
        if (value < 0)
            value += 65536; // RTF writes code units above 32767 as signed 16-bit numbers
        fallbackRemaining = current.unicodeFallbackLength;
        if (current.skipped || value < 0 || value > 0x10FFFF)
            return;
        flushBytes();
        if (value <= 0xFFFF) {
            text.append(QChar(char16_t(value)));
        } else {
            const char32_t codePoint = char32_t(value);
            text.append(QString::fromUcs4(&codePoint, 1));
        }
    }

    void appendByte(char byte) {
        if (consumeFallback() || current.skipped)
            return;
        if (byte >= 0 && byte < 0x20 && byte != '\t')
            return;
        pendingBytes.append(byte);
    }

    void appendCharacter(char16_t character) {
        if (current.skipped)
            return;
        flushBytes();
        text.append(QChar(character));
    }

    void setCodePage(int codePage) {
        flushBytes();
        decoder = decoderForCodePage(codePage);
    }

    // Bytes of text and \'hh escapes are collected and decoded together, so that the
    // two bytes of a double-byte code page character decode as one.
    void flushBytes() {
        if (pendingBytes.isEmpty())
            return;
        text.append(decoder.decode(pendingBytes));
        pendingBytes.clear();
    }

    const QByteArray &bytes;
    qsizetype pos = 0;
    std::vector<GroupState> groups;
    GroupState current;
    bool ignorableNext = false;
    qint64 fallbackRemaining = 0;
    QStringDecoder decoder;
    QByteArray pendingBytes;
    QString text;
};

} // namespace

namespace RtfTextReader {

std::optional<QString> plainText(const QByteArray &rtf) {
    return Reader(rtf).read();
}

} // namespace RtfTextReader
