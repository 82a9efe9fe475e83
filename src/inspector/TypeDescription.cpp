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
} // namespace

namespace TypeDescription {

QString mimeTypeOf(QStringView type) {
    for (const auto &[identifier, mime] : mimeOfIdentifier)
        if (type == identifier)
            return mime;
    return type.toString();
}

QString describe(QStringView type) {
    static const QString unknown = QStringLiteral("App-private type");
    const QString mime = mimeTypeOf(type);
    if (!mime.contains(QLatin1Char('/')))
        return unknown;
    const QMimeType mimeType = QMimeDatabase().mimeTypeForName(mime);
    if (!mimeType.isValid() || mimeType.comment().isEmpty())
        return unknown;
    return mimeType.comment();
}

} // namespace TypeDescription
