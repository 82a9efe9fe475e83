#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The texts of single values in an XML property list, appended to a document under
// construction.
namespace PlistXmlScalars {
// `text` with &, < and > escaped; unpaired surrogates become U+FFFD, because they have
// no UTF-8 form.
void appendEscaped(QString &out, QStringView text);

// An integer of up to 16 bytes in two's complement, in decimal.
void appendInteger(QString &out, quint64 high, quint64 low);

// Seventeen significant digits, so the value reads back exactly; "0.0" for zero,
// "nan", "+infinity" and "-infinity" for the values without digits.
void appendReal(QString &out, double value);

// The UTC calendar second that holds `secondsSince2001`, as 2024-05-06T07:08:09Z.
// False, with nothing appended, when no calendar date is that far away.
bool appendDate(QString &out, double secondsSince2001);

// How many payload bytes one base64 line carries at `depth`: the line and its
// indentation fit in 76 columns counting a tab as 8, for the first eight levels.
qsizetype dataBytesPerLine(int depth);

// Base64 of `bytes` without line breaks; `bytes` is a multiple of 3 long except at the end.
void appendBase64(QString &out, QByteArrayView bytes);
} // namespace PlistXmlScalars
