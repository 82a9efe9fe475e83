#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Extracts the plain text of an RTF document: groups, control words and symbols,
// paragraph and tab breaks, hex escapes in the document's code page, Unicode escapes
// with their fallback skipping, and destinations that carry no body text. Input that
// is not RTF (no "{\rtf" start, unbalanced groups) yields nothing.
namespace RtfTextReader {
std::optional<QString> plainText(const QByteArray &rtf);
}
