#include "model/RtfTextReader.h"

#include "model/RtfCodePages.h"
#include "model/RtfFontTable.h"
#include "model/RtfKeywords.h"
#include "model/RtfListNumbering.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace RtfKeywords;

// What the text of a group belongs to.
enum class Destination : quint8 {
    body,         // the document's text
    skipped,      // no text: tables, metadata, pictures, notes, unknown \* destinations
    fontTable,    // font definitions, read for their character sets
    object,       // an embedded object: only its \result (what the document shows) is text
    listLabel,    // \pntext, \listtext: a paragraph's list label as the writer rendered it
    numbering,    // \*\pn: how the paragraph is numbered
    numberBefore, // \pntxtb: text before the number
    numberAfter,  // \pntxta: text after the number
};

struct GroupState {
    Destination destination = Destination::body;
    qint64 font = -1;                 // \fN; -1 until the group names one (the \deff font)
    qint64 unicodeFallbackLength = 1; // \ucN: characters after \uN that only older readers show
    std::shared_ptr<const RtfListNumbering> numbering; // the paragraph's \pn numbering
};

// A single pass over the bytes with an explicit group stack, so input of any nesting
// depth costs linear time and constant native stack.
class Reader {
public:
    explicit Reader(const QByteArray &rtf)
        : bytes(rtf) {}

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

    static bool producesText(Destination destination) {
        return destination == Destination::body || destination == Destination::listLabel ||
               destination == Destination::numberBefore || destination == Destination::numberAfter;
    }

    void openGroup() {
        flushBytes();
        fallbackRemaining = 0;
        groups.push_back(current);
    }

    void closeGroup() {
        flushBytes();
        const bool lastParagraphOpen = text.size() > paragraphStart || label.paragraph == paragraph;
        if (groups.size() == 1 && lastParagraphOpen)
            labelParagraph(); // the document ends without a final paragraph mark
        fallbackRemaining = 0;
        ignorableNext = false;
        const Destination closing = current.destination;
        current = groups.back();
        groups.pop_back();
        if (closing == Destination::listLabel && current.destination != Destination::listLabel)
            label = {labelStart, text.size(), paragraph};
        if (closing == Destination::numbering && current.destination == Destination::body)
            current.numbering = std::make_shared<const RtfListNumbering>(numberingRead);
    }

    std::optional<QString> finish() {
        // A brace after the document's closing one means the groups do not balance.
        const QByteArrayView rest = QByteArrayView(bytes).sliced(pos);
        if (rest.contains('{') || rest.contains('}'))
            return std::nullopt;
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
        if (enterDestination(word, ignorable))
            return;
        switch (current.destination) {
        case Destination::skipped:
        case Destination::object:
            return;
        case Destination::fontTable:
            fonts.read(word, parameter);
            return;
        case Destination::numbering:
            if (word == "pnf")
                current.font = parameter.value_or(0);
            else
                numberingRead.read(word, parameter.value_or(0));
            return;
        default:
            break;
        }
        bodyWord(word, parameter);
    }

    // Handles a word that starts a destination; false for every other word.
    bool enterDestination(std::string_view word, bool ignorable) {
        flushBytes(); // pending text belongs to the destination it was read in
        Destination &destination = current.destination;
        switch (destination) {
        case Destination::skipped:
            return false;
        case Destination::object:
            if (word == "result")
                destination = Destination::body;
            else if (ignorable || isSkippedDestination(word))
                destination = Destination::skipped;
            return true; // the object's own words describe the embedding
        case Destination::fontTable:
            if (!ignorable && !isSkippedDestination(word))
                return false;
            destination = Destination::skipped;
            return true;
        case Destination::numbering:
        case Destination::numberBefore:
        case Destination::numberAfter:
            if (word == "pntxtb")
                destination = Destination::numberBefore;
            else if (word == "pntxta")
                destination = Destination::numberAfter;
            else if (ignorable || isSkippedDestination(word))
                destination = Destination::skipped;
            else
                return false;
            return true;
        case Destination::body:
        case Destination::listLabel:
            break;
        }
        if (word == "pn") {
            // Usually written {\*\pn …}: readers that do not number paragraphs skip it.
            destination = Destination::numbering;
            numberingRead = RtfListNumbering();
        } else if (ignorable && word == "fldrslt") {
            // A field's result is what the document shows, whether or not it is marked
            // ignorable: the visible text of a hyperlink, a date, a page reference.
        } else if (ignorable || isSkippedDestination(word)) {
            destination = Destination::skipped;
        } else if (word == "fonttbl") {
            destination = Destination::fontTable;
        } else if (word == "object") {
            destination = Destination::object;
        } else if (word == "pntext" || word == "listtext") {
            destination = Destination::listLabel;
            labelStart = text.size();
        } else {
            return false;
        }
        return true;
    }

    void bodyWord(std::string_view word, std::optional<qint64> parameter) {
        if (word == "uc") {
            current.unicodeFallbackLength = std::max<qint64>(0, parameter.value_or(1));
        } else if (word == "u") {
            if (parameter)
                appendUnicode(*parameter);
        } else if (word == "f") {
            current.font = parameter.value_or(0);
        } else if (word == "deff") {
            defaultFont = parameter.value_or(0);
        } else if (word == "pard") {
            current.numbering.reset();
        } else if (word == "ansicpg") {
            documentCodePage = int(parameter.value_or(RtfCodePages::windowsLatin1));
        } else if (word == "ansi") {
            documentCodePage = RtfCodePages::windowsLatin1;
        } else if (word == "mac") {
            documentCodePage = 10000;
        } else if (word == "pc") {
            documentCodePage = 437;
        } else if (word == "pca") {
            documentCodePage = 850;
        } else if (endsParagraph(word) && current.destination == Destination::body) {
            endParagraph();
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
            // A backslash before a line break is a paragraph mark.
            if (current.destination == Destination::body)
                endParagraph();
            else
                appendCharacter(u'\n');
            break;
        default:
            break; // \- (optional hyphen) and formula/index symbols have no text
        }
    }

    void endParagraph() {
        flushBytes();
        labelParagraph();
        text.append(QLatin1Char('\n'));
        ++paragraph;
        paragraphStart = text.size();
    }

    // Gives a paragraph numbered by \pn its label: in place of the \pntext or \listtext
    // label the writer rendered (which some writers leave without the number), else at the
    // start of the paragraph. Once per paragraph, so each paragraph's text moves once.
    void labelParagraph() {
        const RtfListNumbering *numbering = current.numbering.get();
        if (!numbering || numbering->continuation)
            return;
        qint64 value = numbering->start;
        if (lastNumbered.paragraph == paragraph - 1 && lastNumbering.continuesWith(*numbering))
            value = lastNumbered.value + 1;
        lastNumbered = {paragraph, value};
        lastNumbering = *numbering;

        const QString labelText = numbering->label(value) + QLatin1Char('\t');
        if (label.paragraph == paragraph)
            text.replace(label.start, label.end - label.start, labelText);
        else
            text.insert(paragraphStart, labelText);
    }

    // After \uN the next \ucN characters (a \'hh, a control word or symbol, or a byte of
    // text counting as one each) are the fallback for readers without Unicode.
    bool consumeFallback() {
        if (fallbackRemaining == 0)
            return false;
        --fallbackRemaining;
        return true;
    }

    QString *output() {
        switch (current.destination) {
        case Destination::body:
        case Destination::listLabel:
            return &text;
        case Destination::numberBefore:
            return &numberingRead.before;
        case Destination::numberAfter:
            return &numberingRead.after;
        default:
            return nullptr;
        }
    }

    void append(const QString &characters) {
        QString *out = output();
        if (!out)
            return;
        if (out == &text)
            out->append(characters);
        else
            out->append(characters.left(RtfListNumbering::maxAffixLength - out->size()));
    }

    void appendUnicode(qint64 value) {
        if (value < 0)
            value += 65536; // RTF writes code units above 32767 as signed 16-bit numbers
        fallbackRemaining = current.unicodeFallbackLength;
        if (!producesText(current.destination) || value < 0 || value > 0x10FFFF)
            return;
        flushBytes();
        if (value <= 0xFFFF) {
            // Surrogates are kept as they come: the two halves of a pair arrive one \u
            // at a time; halves left unpaired are replaced when the text is complete.
            append(QString(QChar(char16_t(value))));
        } else {
            const char32_t codePoint = char32_t(value);
            append(QString::fromUcs4(&codePoint, 1));
        }
    }

    void appendByte(char byte) {
        if (consumeFallback() || !producesText(current.destination))
            return;
        if (byte >= 0 && byte < 0x20 && byte != '\t')
            return;
        const int codePage = currentCodePage();
        if (codePage != pendingCodePage)
            flushBytes();
        pendingCodePage = codePage;
        pendingBytes.append(byte);
    }

    void appendCharacter(char16_t character) {
        if (!producesText(current.destination))
            return;
        flushBytes();
        append(QString(QChar(character)));
    }

    int currentCodePage() const {
        const int fontCodePage = fonts.codePage(current.font >= 0 ? current.font : defaultFont);
        return fontCodePage != 0 ? fontCodePage : documentCodePage;
    }

    // Bytes of text and \'hh escapes are collected and decoded together, so that the
    // two bytes of a double-byte code page character decode as one.
    void flushBytes() {
        if (pendingBytes.isEmpty())
            return;
        const QString decoded = decoders.decode(pendingCodePage, pendingBytes);
        pendingBytes.clear();
        append(decoded);
    }

    struct Label {
        qsizetype start = 0;
        qsizetype end = 0;
        qint64 paragraph = -1;
    };
    struct Numbered {
        qint64 paragraph = -2;
        qint64 value = 0;
    };

    const QByteArray &bytes;
    qsizetype pos = 0;
    std::vector<GroupState> groups;
    GroupState current;
    bool ignorableNext = false;
    qint64 fallbackRemaining = 0;

    int documentCodePage = RtfCodePages::windowsLatin1;
    qint64 defaultFont = 0;
    RtfFontTable fonts;
    RtfDecoders decoders;
    QByteArray pendingBytes;
    int pendingCodePage = RtfCodePages::windowsLatin1;

    qint64 paragraph = 0;
    qsizetype paragraphStart = 0;
    qsizetype labelStart = 0;
    Label label;
    RtfListNumbering numberingRead;
    RtfListNumbering lastNumbering;
    Numbered lastNumbered;
    QString text;
};

} // namespace

namespace RtfTextReader {

std::optional<QString> plainText(const QByteArray &rtf) {
    return Reader(rtf).read();
}

} // namespace RtfTextReader
