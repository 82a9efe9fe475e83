#pragma once

#include "store/plist/BinaryPlistWriter.h"

#include <QByteArray>
#include <QList>
#include <QtEndian>

// Binary property lists as clipboard owners may offer them, ordinary and hostile.
namespace PlistFixtures {

// A list from encoded objects, the first being the top object, with one-byte offsets and
// references: for values, and faults, the store's writer never makes.
inline QByteArray rawPlist(const QList<QByteArray> &objects) {
    QByteArray bytes("bplist00");
    QByteArray table;
    for (const QByteArray &object : objects) {
        table.append(char(bytes.size()));
        bytes.append(object);
    }
    const qsizetype tableOffset = bytes.size();
    bytes.append(table);
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    qToBigEndian(quint64(objects.size()), trailer.data() + 8);
    qToBigEndian(quint64(tableOffset), trailer.data() + 24);
    return bytes + trailer;
}

// Arrays nested `depth` deep, the innermost holding one string, "innermost".
inline QByteArray nestedArrays(int depth) {
    BinaryPlistWriter writer;
    BinaryPlistWriter::Ref ref = writer.addString(QStringLiteral("innermost"));
    for (int i = 0; i < depth; ++i)
        ref = writer.addArray({ref});
    return writer.toByteArray(ref);
}

// Arrays of `width` references to one array of the level below, `levels` deep, over one
// `true`: a few KB that describe width^levels values.
inline QByteArray sharedReferences(int width, int levels) {
    BinaryPlistWriter writer;
    BinaryPlistWriter::Ref ref = writer.addBoolean(true);
    for (int i = 0; i < levels; ++i)
        ref = writer.addArray(QList<BinaryPlistWriter::Ref>(width, ref));
    return writer.toByteArray(ref);
}

} // namespace PlistFixtures
