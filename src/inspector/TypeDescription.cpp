/*
 * Finds a display name for a type in two steps: the identifier is first mapped to a MIME name, and
 * that name is then looked up in a fixed table and after it in Qt's MIME database. A type the
 * mapping does not know passes through unchanged, which is why the fixed table can hold plain
 * identifiers beside MIME names.
 */
#include "inspector/TypeDescription.h"

#include "model/PasteboardTypes.h"

#include <QMimeDatabase>
#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<QLatin1StringView, QLatin1StringView>, 9> mimeOfIdentifier{{
    {PasteboardTypes::plainText, QLatin1StringView("text/plain")},
    {PasteboardTypes::rtf, QLatin1StringView("text/rtf")},
    {PasteboardTypes::html, QLatin1StringView("text/html")},
    {PasteboardTypes::fileUrl, QLatin1StringView("text/uri-list")},
    {PasteboardTypes::png, QLatin1StringView("image/png")},
    {PasteboardTypes::tiff, QLatin1StringView("image/tiff")},
    {PasteboardTypes::jpeg, QLatin1StringView("image/jpeg")},
    {PasteboardTypes::gif, QLatin1StringView("image/gif")},
    {PasteboardTypes::heic, QLatin1StringView("image/heic")},
}};
// Standard types the MIME database leaves without a useful comment: text/uri-list has
// none, application/octet-stream is its "unknown" fallback type.
constexpr std::array<std::pair<QLatin1StringView, QLatin1StringView>, 7> standardDescriptions{{
    {QLatin1StringView("text/uri-list"), QLatin1StringView("URI list")},
    {QLatin1StringView("application/octet-stream"), QLatin1StringView("Binary data")},
    {QLatin1StringView("public.data"), QLatin1StringView("Binary data")},
    {QLatin1StringView("public.url"), QLatin1StringView("URL")},
    {QLatin1StringView("public.utf16-plain-text"), QLatin1StringView("Unicode text")},
    {QLatin1StringView("public.plain-text"), QLatin1StringView("Plain text")},
    {QLatin1StringView("public.text"), QLatin1StringView("Text")},
}};
} // namespace

namespace TypeDescription {

// Matches whole names only, so a type that merely resembles an entry comes back as it is.
QString mimeTypeOf(QStringView type) {
    for (const auto &[identifier, mime] : mimeOfIdentifier)
        if (type == identifier)
            return mime;
    return type.toString();
}

QString describe(QStringView type) {
    static const QString unknown = QStringLiteral("App-private type");
    const QString mime = mimeTypeOf(type);
    // Asked before the database, whose own comment would otherwise win. A file URL, for example,
    // becomes text/uri-list and then "URI list".
    for (const auto &[standard, description] : standardDescriptions)
        if (mime == standard)
            return description;
    // A name without a slash is no MIME name, so the database is not consulted.
    if (!mime.contains(QLatin1Char('/')))
        return unknown;
    const QMimeType mimeType = QMimeDatabase().mimeTypeForName(mime);
    if (!mimeType.isValid() || mimeType.comment().isEmpty())
        return unknown;
    return mimeType.comment();
}

} // namespace TypeDescription
