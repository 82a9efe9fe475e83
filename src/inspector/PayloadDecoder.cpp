/*
 * Turns a representation's bytes into something the inspector can show. Automatic decoding tries
 * an image, a binary property list, printable UTF-8 text and last a hex dump; a step that fails
 * leaves the same bytes to the next. The printability test samples only the start of the text, and
 * the hex dump writes into a buffer sized in advance. A property list or dump that was cut short
 * ends with a note pointing to Export.
 */
#include "inspector/PayloadDecoder.h"

#include "inspector/PlistXml.h"
#include "inspector/Utf8Decoder.h"
#include "model/ImageDecoding.h"
#include "model/PasteboardTypes.h"
#include "theme/Fmt.h"

#include <QTextBoundaryFinder>
#include <optional>

namespace {
constexpr QByteArrayView binaryPlistSignature("bplist");
constexpr char16_t unprintableByte = 0x00B7; // MIDDLE DOT
constexpr char hexDigits[] = "0123456789abcdef";

QString truncationNote(PlistXml::Truncation truncation, const PlistXml::Limits &limits) {
    QString reason;
    switch (truncation) {
    case PlistXml::Truncation::none:
        return {};
    case PlistXml::Truncation::depth:
        reason = QStringLiteral(u"nesting deeper than %1 levels is not shown")
                     .arg(QLocale().toString(limits.depth));
        break;
    case PlistXml::Truncation::values:
        reason =
            QStringLiteral(u"showing the first %1 values").arg(QLocale().toString(limits.values));
        break;
    case PlistXml::Truncation::output:
        reason = QStringLiteral(u"showing the first %1 of the text").arg(Fmt::bytes(limits.output));
        break;
    }
    return QStringLiteral(u"\u2026 truncated \u2014 ") + reason +
           QStringLiteral(u". Use Export for the full payload.");
}

// Absent both without the signature and when decoding fails, so that autoDecode() goes on to try
// the bytes as text.
std::optional<QString> decodedBinaryPlist(const QByteArray &data) {
    if (!data.startsWith(binaryPlistSignature))
        return std::nullopt;
    // The decoder and the note get the same limits, so the figure in the note matches the cut.
    const PlistXml::Limits limits;
    auto document = PlistXml::fromBinary(data, limits);
    if (!document)
        return std::nullopt;
    QString text =
        QStringLiteral(u"\u2014 binary property list, decoded \u2014\n\n") + document->text;
    if (document->truncation != PlistXml::Truncation::none) {
        // As under a hex dump: an empty line, then the note.
        text += QLatin1StringView(text.endsWith(u'\n') ? "\n" : "\n\n");
        text += truncationNote(document->truncation, limits);
    }
    return text;
}

// Where the first `count` grapheme clusters of `text` end. The boundary finder analyses
// the whole string it is given, so a large text is looked at through a growing prefix:
// a boundary found inside the prefix is final because the rules only look backwards and
// at the next character, which the prefix contains.
qsizetype endOfFirstClusters(QStringView text, qsizetype count) {
    // Four code units per cluster is a first guess, doubled below when it falls short: for 10
    // clusters in a text of 100 units the window is 40, then 80, then 100.
    qsizetype window = std::min(text.size(), count * 4);
    for (;;) {
        // A cut between the halves of a surrogate pair would show the finder a lone surrogate, so
        // the window takes in the second half.
        if (window < text.size() && QChar::isHighSurrogate(text[window - 1].unicode()))
            ++window;
        const bool wholeText = window == text.size();
        const QString prefix = text.first(window).toString();
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, prefix);
        qsizetype clusters = 0;
        for (qsizetype position = finder.toNextBoundary(); position > 0;
             position = finder.toNextBoundary()) {
            // The end of a shortened prefix may be a boundary only because the text was cut there,
            // so it is not counted.
            if (position == window && !wholeText)
                break;
            if (++clusters == count)
                return position;
        }
        // The text has fewer clusters than asked for, so all of it is taken.
        if (wholeText)
            return text.size();
        window = std::min(text.size(), window * 2);
    }
}

void appendHexByte(char16_t *&out, unsigned char byte) {
    *out++ = char16_t(hexDigits[byte >> 4]);
    *out++ = char16_t(hexDigits[byte & 0xF]);
}

void appendHexDumpLine(char16_t *&out, const unsigned char *bytes, qsizetype offset,
                       qsizetype count) {
    // Eight digits, highest first: offset 16 reads 00000010. Only the low 32 bits of the offset
    // are shown.
    for (int shift = 28; shift >= 0; shift -= 4)
        *out++ = char16_t(hexDigits[(quint64(offset) >> shift) & 0xF]);
    *out++ = u' ';
    *out++ = u' ';

    char16_t *const hexColumn = out;
    for (qsizetype i = 0; i < count; ++i) {
        appendHexByte(out, bytes[i]);
        *out++ = u' ';
        // An extra space sets the first eight bytes apart.
        if (i == 7)
            *out++ = u' ';
    }
    // A short last line is padded, so that its character column starts where it does in the lines
    // above.
    while (out - hexColumn < PayloadDecoder::hexColumnWidth)
        *out++ = u' ';
    *out++ = u' ';

    // One character for each byte, so bytes outside printable ASCII, those of multi-byte UTF-8
    // included, each become a dot.
    for (qsizetype i = 0; i < count; ++i)
        *out++ = bytes[i] >= 0x20 && bytes[i] <= 0x7E ? char16_t(bytes[i]) : unprintableByte;
}
} // namespace

namespace PayloadDecoder {
bool conformsToImage(QStringView type) {
    return PasteboardTypes::isImageType(type) || type.startsWith(u"image/");
}

Payload autoDecode(const QByteArray &data, QStringView type) {
    if (conformsToImage(type)) {
        // Bounded like every image decode of the program: a payload cannot make the
        // inspector allocate more than the decoder's limit.
        if (std::optional<QImage> image = ImageDecoding::decode(data))
            return Payload::fromImage(std::move(*image));
    }
    if (auto plistText = decodedBinaryPlist(data))
        return Payload::fromText(std::move(*plistText));
    if (auto text = Utf8Decoder::decodeStrict(data); text && isMostlyPrintable(*text))
        return Payload::fromText(std::move(*text));
    // No bytes: nothing to lay out in columns.
    if (data.isEmpty())
        return Payload::fromText(QString());
    return Payload::fromDump(hexDump(data, hexDumpLimit));
}

Payload decode(const QByteArray &data, QStringView type, DecodeMode mode) {
    switch (mode) {
    case DecodeMode::Auto:
        break;
    // The lenient decoder is used here, so bytes that automatic mode would lay out as hex can
    // still be viewed as text.
    case DecodeMode::Text:
        return Payload::fromText(Utf8Decoder::decodeLenient(data));
    case DecodeMode::Hex:
        return Payload::fromDump(hexDump(data, hexDumpLimit));
    }
    return autoDecode(data, type);
}

bool isMostlyPrintable(QStringView text) {
    // Without this, an empty text would make the ratio below zero divided by zero.
    if (text.isEmpty())
        return false;
    const QStringView sample = text.first(endOfFirstClusters(text, printabilitySample));

    qsizetype scalars = 0;
    qsizetype controls = 0;
    for (qsizetype i = 0; i < sample.size(); ++i) {
        const char16_t unit = sample[i].unicode();
        // A surrogate pair counts as one scalar; a lone surrogate counts as one too.
        if (QChar::isHighSurrogate(unit) && i + 1 < sample.size() &&
            QChar::isLowSurrogate(sample[i + 1].unicode()))
            ++i;
        ++scalars;
        // Tab, line feed and carriage return are ordinary in text and do not count against it.
        if (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r')
            ++controls;
    }
    return double(controls) / double(scalars) < controlCharacterThreshold;
}

QString hexDump(const QByteArray &data, qsizetype limit) {
    // A negative limit shows no bytes, and one beyond the data shows all of them.
    const qsizetype shown = std::clamp(limit, qsizetype(0), data.size());
    // Rounded up: a single byte past a full line needs a line of its own.
    const qsizetype lineCount = (shown + bytesPerHexDumpLine - 1) / bytesPerHexDumpLine;
    // Eight offset digits and two spaces make the 10; the 1 is the space between the hex column
    // and the characters.
    constexpr qsizetype lineLength = 10 + hexColumnWidth + 1 + bytesPerHexDumpLine;

    QString dump(lineCount * (lineLength + 1), Qt::Uninitialized);
    char16_t *const begin = reinterpret_cast<char16_t *>(dump.data());
    char16_t *out = begin;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    for (qsizetype offset = 0; offset < shown; offset += bytesPerHexDumpLine) {
        if (offset > 0)
            *out++ = u'\n';
        appendHexDumpLine(out, bytes + offset, offset,
                          std::min(bytesPerHexDumpLine, shown - offset));
    }
    // Room was reserved for full lines with a newline each. The last line has no newline and may
    // be short, so the unwritten tail is cut off.
    dump.resize(out - begin);

    if (data.size() > shown) {
        // An empty line, then the note; with no lines shown the empty line starts the text.
        dump += QLatin1StringView(shown > 0 ? "\n\n" : "\n");
        dump += QStringLiteral(u"\u2026 truncated \u2014 showing ") + Fmt::bytes(shown) +
                QStringLiteral(u" of ") + Fmt::bytes(data.size()) +
                QStringLiteral(u". Use Export for the full payload.");
    }
    return dump;
}
} // namespace PayloadDecoder
