#include "platform/freedesktop/MimeTypeTable.h"

#include "model/PasteboardTypes.h"

#include <array>
#include <utility>

namespace {

using TargetAndType = std::pair<QLatin1StringView, QLatin1StringView>;

// Reading direction; the first row of a type is also the target it is written under.
constexpr std::array<TargetAndType, 13> targetTypes{{
    {QLatin1StringView("text/plain"), PasteboardTypes::plainText},
    {QLatin1StringView("text/plain;charset=utf-8"), PasteboardTypes::plainText},
    {QLatin1StringView("UTF8_STRING"), PasteboardTypes::plainText},
    {MimeTypeTable::latin1StringTarget, PasteboardTypes::plainText},
    {QLatin1StringView("text/rtf"), PasteboardTypes::rtf},
    {QLatin1StringView("application/rtf"), PasteboardTypes::rtf},
    {QLatin1StringView("text/html"), PasteboardTypes::html},
    {QLatin1StringView("text/uri-list"), PasteboardTypes::fileUrl},
    {QLatin1StringView("image/png"), PasteboardTypes::png},
    {QLatin1StringView("image/tiff"), PasteboardTypes::tiff},
    {QLatin1StringView("image/jpeg"), PasteboardTypes::jpeg},
    {QLatin1StringView("image/gif"), PasteboardTypes::gif},
    {QLatin1StringView("image/heic"), PasteboardTypes::heic},
}};

// UTF8_STRING first: GTK and VTE owners end the lines of their text/plain targets with
// CRLF, as the MIME rules for text/plain ask, and keep UTF8_STRING as the text is held
// (LF); Qt, Chromium and LibreOffice give the same bytes under both.
constexpr std::array<QLatin1StringView, 4> plainTextAliases{
    QLatin1StringView("UTF8_STRING"), QLatin1StringView("text/plain;charset=utf-8"),
    QLatin1StringView("text/plain"), MimeTypeTable::latin1StringTarget};

constexpr std::array<QLatin1StringView, 15> bookkeepingTargets{
    QLatin1StringView("TARGETS"), QLatin1StringView("TIMESTAMP"), QLatin1StringView("MULTIPLE"),
    QLatin1StringView("SAVE_TARGETS"), QLatin1StringView("DELETE"),
    QLatin1StringView("INSERT_SELECTION"), QLatin1StringView("INSERT_PROPERTY"),
    QLatin1StringView("LENGTH"), QLatin1StringView("TEXT"), QLatin1StringView("COMPOUND_TEXT"),
    QLatin1StringView("CLIPBOARD_MANAGER"),
    // The value of these is an identifier of the owner's resource on the server.
    QLatin1StringView("PIXMAP"), QLatin1StringView("BITMAP"), QLatin1StringView("DRAWABLE"),
    MimeTypeTable::passwordManagerHintTarget};

constexpr std::array<QLatin1StringView, 2> iconAliasesOutsideImage{
    QLatin1StringView("application/ico"), QLatin1StringView("text/ico")};

} // namespace

// Case is ignored, so Text/HTML is found as well; an unmapped target keeps its spelling.
QString MimeTypeTable::typeForTarget(QStringView target) {
    for (const auto &[mime, type] : targetTypes)
        if (target.compare(mime, Qt::CaseInsensitive) == 0)
            return type;
    return target.toString();
}

// Several targets can share a type: rtf gives text/rtf, because that row stands before
// application/rtf. Unlike the reading direction, this comparison is exact.
QString MimeTypeTable::targetForType(QStringView type) {
    for (const auto &[mime, mapped] : targetTypes)
        if (type == mapped)
            return mime;
    return type.toString();
}

// UTF8_STRING and STRING count as content here; choosing among the text aliases is left to
// plainTextPreference().
bool MimeTypeTable::isContentTarget(QStringView target) {
    if (target.isEmpty() || target.startsWith(QLatin1StringView("application/x-qt-")))
        return false;
    for (auto bookkeeping : bookkeepingTargets)
        if (target == bookkeeping)
            return false;
    return true;
}

bool MimeTypeTable::isBitmapConversion(QStringView target) {
    // GTK's icon writer also answers to names outside image/.
    for (auto iconAlias : iconAliasesOutsideImage)
        if (target.compare(iconAlias, Qt::CaseInsensitive) == 0)
            return true;
    const QLatin1StringView imagePrefix("image/");
    if (!target.startsWith(imagePrefix, Qt::CaseInsensitive))
        return false;
    const QStringView subtype = target.mid(imagePrefix.size());
    // image/bmp and image/tiff come out true, image/png and image/gif false. Searching for svg
    // anywhere in the subtype also covers image/svg+xml-compressed.
    return subtype.compare(QLatin1StringView("png"), Qt::CaseInsensitive) != 0 &&
           subtype.compare(QLatin1StringView("gif"), Qt::CaseInsensitive) != 0 &&
           !subtype.contains(QLatin1StringView("svg"), Qt::CaseInsensitive);
}

int MimeTypeTable::plainTextPreference(QStringView target) {
    for (int rank = 0; rank < int(plainTextAliases.size()); ++rank)
        if (target.compare(plainTextAliases[rank], Qt::CaseInsensitive) == 0)
            return rank;
    // Rank 0 is the best alias, so callers must test for >= 0 rather than for a nonzero value.
    return -1;
}
