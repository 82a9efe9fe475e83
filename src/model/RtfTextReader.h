#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Extracts the plain text of an RTF document: groups, control words and symbols,
// paragraph and tab breaks, hex escapes in the code page of the current font (or of the
// document), Unicode escapes with their fallback skipping, the results of fields and
// embedded objects, list labels (including numbers that only \pn numbering gives), and
// leaves out destinations that carry no body text. Input that is not RTF (no "{\rtf"
// start, unbalanced groups) yields nothing. Time is linear in the input and memory
// bounded by it, whatever the nesting.
namespace RtfTextReader {
std::optional<QString> plainText(const QByteArray &rtf);
}
