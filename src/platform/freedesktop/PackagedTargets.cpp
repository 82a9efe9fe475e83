#include "platform/freedesktop/PackagedTargets.h"

#include <QLatin1StringView>
#include <array>

namespace {

struct PackagedTarget {
    QLatin1StringView mimeType;
    PackagedTargets::Package package;
};

// Each row: the owner, what the package holds, and which entries carry no content.
// Measured with the Debian 12 versions of these programs.
const std::array<PackagedTarget, 1> packagedTargets{{
    // LibreOffice (Calc, Writer and the other modules): the copied cells or text as an
    // OpenDocument of their own, what LibreOffice pastes its own content from once the
    // office that copied has quit (cells with their formulas), so it is kept. Its zip
    // entries record the time of the copy, in 2 s steps. "settings.xml" holds the
    // settings of the copying document and its view (visible area, zoom, printer, layout
    // options) and, from Writer, a random revision-save id (Rsid) new with every copy;
    // what is pasted is in the other entries (content.xml, styles.xml). Two copies of the
    // same cells or text differed in nothing else.
    {QLatin1StringView("application/x-openoffice-embed-source-xml"),
     {{QByteArrayView("settings.xml")}}},
}};

QStringView withoutParameters(QStringView mimeType) {
    const qsizetype semicolon = mimeType.indexOf(u';');
    return (semicolon < 0 ? mimeType : mimeType.left(semicolon)).trimmed();
}

} // namespace

std::optional<PackagedTargets::Package> PackagedTargets::find(QStringView target) {
    const QStringView mimeType = withoutParameters(target);
    for (const PackagedTarget &row : packagedTargets)
        if (mimeType.compare(row.mimeType, Qt::CaseInsensitive) == 0)
            return row.package;
    return std::nullopt;
}
