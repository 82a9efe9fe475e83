#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The XML property-list document (version 1.0) of a binary property list, written with
// tabs for indentation and base64 data lines whose width shrinks with the depth, as the
// inspector has always shown it. The walk is iterative and bounded, because the bytes
// come from any clipboard owner: past the depth limit, the value budget (a shared
// object counts each time it is written out) or the output limit, it stops and says
// which limit ended it. A damaged list, a reference cycle or a value type the XML form
// cannot express gives no document at all.
namespace PlistXml {
struct Limits {
    int depth = 256;            // nesting levels below the top object
    qint64 values = 100'000;    // values written, keys not counted
    qsizetype output = 2 << 20; // characters of the document
};

enum class Truncation { none, depth, values, output };

struct Document {
    QString text;                             // the document, or the part that fits
    Truncation truncation = Truncation::none; // which limit cut it short
};

std::optional<Document> fromBinary(const QByteArray &binary, const Limits &limits = {});
} // namespace PlistXml
