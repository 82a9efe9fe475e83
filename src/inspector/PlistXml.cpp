/*
 * Turns a binary property list into XML text by walking its objects depth first. continueTop()
 * advances the innermost open collection by one element, and beginValue() writes a scalar whole or
 * opens a collection by pushing a frame. Both append to one output string and answer with a Step,
 * which tells write() to go on, to end with the text so far or to give up without a document. The
 * texts of numbers, dates, strings and base64 come from PlistXmlScalars; layout, limits and the
 * detection of cycles are handled here.
 */
#include "inspector/PlistXml.h"

#include "inspector/PlistXmlScalars.h"
#include "store/plist/BinaryPlistBuffer.h"
#include "store/plist/BinaryPlistReader.h"

#include <vector>

namespace {
using namespace PlistXmlScalars;
using Type = BinaryPlistReader::Type;

constexpr QLatin1StringView header("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                   "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                   "<plist version=\"1.0\">\n");
constexpr QLatin1StringView footer("</plist>\n");

// How far back from the output limit the cut may move to end on a whole line.
constexpr qsizetype lineEndSearch = 200;

// Writes the document depth first with an explicit stack: one frame per open array or
// dictionary, holding only where it stands, so neither the stack nor the work depends
// on anything but the limits.
class DocumentWriter {
public:
    // The tab string is longer than the depth limit because a uid at the deepest allowed level
    // writes its key one level further in.
    DocumentWriter(const BinaryPlistReader &reader, const PlistXml::Limits &limits)
        : m_reader(reader)
        , m_limits(limits)
        , m_tabs(qsizetype(limits.depth) + 2, u'\t')
        , m_onPath(size_t(reader.objectCount()), false) {}

    // A scalar root leaves the stack empty, so the loop is skipped. The text is moved out at the
    // end, so a writer serves for one call.
    std::optional<PlistXml::Document> write() {
        m_out = header;
        Step step = beginValue(m_reader.root(), 0);
        while (step == Step::go && !m_stack.empty())
            step = continueTop();
        if (step == Step::fail)
            return std::nullopt;
        // A document cut by a limit gets no footer, and its open elements stay unclosed.
        if (step == Step::go)
            m_out += footer;
        return PlistXml::Document{std::move(m_out), m_truncation};
    }

private:
    // stop keeps the text written so far, with m_truncation naming the limit; fail discards it.
    enum class Step { go, stop, fail };

    struct Frame {
        quint64 object;
        quint64 count; // elements, or pairs of a dictionary
        // Index of the element or pair to write next; equal to count once only the closing tag is
        // left.
        quint64 next = 0;
        bool isDict;
    };

    Step continueTop() {
        // A copy, so that frame.next still names this step's element after the stored index is
        // advanced below.
        const Frame frame = m_stack.back();
        // The number of open frames is the depth of the children: with only the root open they
        // stand at 1, and the root's closing tag at 0.
        const int depth = int(m_stack.size());
        if (frame.next == frame.count) {
            line(depth - 1, frame.isDict ? u"</dict>" : u"</array>");
            // Cleared on leaving, so an object shared by two siblings is written twice and not
            // mistaken for a cycle.
            m_onPath[size_t(frame.object)] = false;
            m_stack.pop_back();
            return checkOutput();
        }
        // Must happen before beginValue(), which may push a frame and so make back() the child.
        ++m_stack.back().next;
        if (frame.isDict) {
            // The references of a dictionary are all its keys, then all its values: with 3 pairs,
            // pair 1 has its key at 1 and its value at 4.
            const auto keyRef = m_reader.elementRef(frame.object, frame.next);
            const auto key = keyRef ? m_reader.string(*keyRef) : std::nullopt;
            const auto valueRef = m_reader.elementRef(frame.object, frame.count + frame.next);
            if (!key || !valueRef)
                return Step::fail;
            indent(depth);
            m_out += QLatin1StringView("<key>");
            appendEscaped(m_out, *key);
            m_out += QLatin1StringView("</key>\n");
            return beginValue(*valueRef, depth);
        }
        const auto elementRef = m_reader.elementRef(frame.object, frame.next);
        return elementRef ? beginValue(*elementRef, depth) : Step::fail;
    }

    Step beginValue(quint64 object, int depth) {
        // The root is at depth 0, so a limit of 256 admits levels 0 to 256 and stops at 257. Both
        // limits are tested before the object is read.
        if (depth > m_limits.depth)
            return stop(PlistXml::Truncation::depth);
        if (++m_values > m_limits.values)
            return stop(PlistXml::Truncation::values);
        switch (m_reader.type(object)) {
        case Type::boolean: {
            const auto value = m_reader.boolean(object);
            if (!value)
                return Step::fail;
            line(depth, *value ? u"<true/>" : u"<false/>");
            break;
        }
        case Type::integer: {
            const auto value = m_reader.wideInteger(object);
            if (!value)
                return Step::fail;
            indent(depth);
            m_out += QLatin1StringView("<integer>");
            appendInteger(m_out, value->high, value->low);
            m_out += QLatin1StringView("</integer>\n");
            break;
        }
        case Type::real: {
            const auto value = m_reader.real(object);
            if (!value)
                return Step::fail;
            indent(depth);
            m_out += QLatin1StringView("<real>");
            appendReal(m_out, *value);
            m_out += QLatin1StringView("</real>\n");
            break;
        }
        case Type::date: {
            const auto value = m_reader.date(object);
            if (!value)
                return Step::fail;
            indent(depth);
            // Taken after the indentation, so a refused date loses its opening tag but keeps its
            // tabs, and the walk goes on with an empty element.
            const qsizetype start = m_out.size();
            m_out += QLatin1StringView("<date>");
            if (appendDate(m_out, *value)) {
                m_out += QLatin1StringView("</date>\n");
            } else {
                m_out.truncate(start);
                m_out += QLatin1StringView("<date/>\n");
            }
            break;
        }
        case Type::string: {
            const auto text = m_reader.string(object);
            if (!text)
                return Step::fail;
            indent(depth);
            m_out += QLatin1StringView("<string>");
            appendEscaped(m_out, *text);
            m_out += QLatin1StringView("</string>\n");
            break;
        }
        case Type::data:
            return data(object, depth);
        case Type::uid: {
            const auto value = m_reader.uid(object);
            if (!value)
                return Step::fail;
            // The XML form has no identifier type; archivers write it as this dictionary.
            line(depth, u"<dict>");
            line(depth + 1, u"<key>CF$UID</key>");
            indent(depth + 1);
            m_out += QLatin1StringView("<integer>");
            // A high half of 0 keeps the value positive even when the top bit of the low half is
            // set.
            appendInteger(m_out, 0, *value);
            m_out += QLatin1StringView("</integer>\n");
            line(depth, u"</dict>");
            break;
        }
        case Type::array:
        case Type::set:
        case Type::dict:
            return beginCollection(object, depth);
        default:
            return Step::fail;
        }
        return checkOutput();
    }

    Step beginCollection(quint64 object, int depth) {
        // The XML form has no sets: their elements are written as an array.
        const bool isDict = m_reader.type(object) == Type::dict;
        const auto count = m_reader.elementCount(object);
        if (!count)
            return Step::fail;
        // An empty collection cannot contain itself and has nothing to resume, so it needs neither
        // a path mark nor a frame.
        if (*count == 0) {
            line(depth, isDict ? u"<dict/>" : u"<array/>");
            return checkOutput();
        }
        // A collection inside itself would never end.
        if (m_onPath[size_t(object)])
            return Step::fail;
        m_onPath[size_t(object)] = true;
        line(depth, isDict ? u"<dict>" : u"<array>");
        m_stack.push_back(Frame{object, *count, 0, isDict});
        return checkOutput();
    }

    Step data(quint64 object, int depth) {
        const auto bytes = m_reader.dataView(object);
        if (!bytes)
            return Step::fail;
        line(depth, u"<data>");
        // A multiple of 3, so base64 padding can appear only on the last line.
        const qsizetype perLine = dataBytesPerLine(depth);
        // Matches dataBytesPerLine(), which stops shrinking the lines at depth 8; the tags around
        // them keep their full depth.
        const int lineDepth = std::min(depth, 8);
        for (qsizetype at = 0; at < bytes->size(); at += perLine) {
            indent(lineDepth);
            appendBase64(m_out, bytes->sliced(at, std::min(perLine, bytes->size() - at)));
            m_out += u'\n';
            // Checked after each line, so a large blob is abandoned soon after it passes the limit
            // instead of being encoded to its end.
            if (const Step step = checkOutput(); step != Step::go)
                return step;
        }
        line(depth, u"</data>");
        return checkOutput();
    }

    void indent(int depth) {
        m_out += QStringView(m_tabs).first(std::min<qsizetype>(depth, m_tabs.size()));
    }

    void line(int depth, QStringView text) {
        indent(depth);
        m_out += text;
        m_out += u'\n';
    }

    Step stop(PlistXml::Truncation truncation) {
        m_truncation = truncation;
        return Step::stop;
    }

    // Past the limit the document is cut there, or at the line end just before it.
    Step checkOutput() {
        if (m_out.size() <= m_limits.output)
            return Step::go;
        qsizetype cut = m_limits.output;
        // A cut between the halves of a surrogate pair would leave a lone high surrogate at the
        // end.
        if (cut > 0 && m_out[cut - 1].isHighSurrogate())
            --cut;
        const qsizetype lineEnd = cut > 0 ? m_out.lastIndexOf(u'\n', cut - 1) : -1;
        // With a limit of 1000, a line feed at 950 moves the cut to 951, while one at 700 is too
        // far back and the cut stays at 1000.
        if (lineEnd >= 0 && cut - (lineEnd + 1) <= lineEndSearch)
            cut = lineEnd + 1;
        m_out.truncate(cut);
        return stop(PlistXml::Truncation::output);
    }

    // Only referenced: the reader must outlive the writer.
    const BinaryPlistReader &m_reader;
    const PlistXml::Limits m_limits;
    const QString m_tabs;
    QString m_out;
    std::vector<Frame> m_stack;
    // One flag per object of the list, true while that object is an open collection on m_stack.
    std::vector<bool> m_onPath;
    // Values begun so far, collections included; dictionary keys do not pass through beginValue()
    // and are not counted.
    qint64 m_values = 0;
    PlistXml::Truncation m_truncation = PlistXml::Truncation::none;
};
} // namespace

namespace PlistXml {
std::optional<Document> fromBinary(const QByteArray &binary, const Limits &limits) {
    const BinaryPlistBuffer source(binary);
    const auto reader = BinaryPlistReader::open(source);
    if (!reader)
        return std::nullopt;
    return DocumentWriter(*reader, limits).write();
}
} // namespace PlistXml
