#include "platform/freedesktop/OwnerPrivateTargets.h"

#include <QLatin1StringView>
#include <array>

namespace {

enum class Match {
    exact,
    prefix,        // the name ends in a number of the owner's (a process id)
    anyParameters, // the MIME type, with whatever parameters follow a ';'
};

struct PrivateTarget {
    QLatin1StringView name;
    Match match;
};

// Each row: the owner, what the target carries, and why it is not kept. Measured with
// the Debian 12 versions of these programs.
constexpr std::array<PrivateTarget, 15> privateTargets{{
    // LibreOffice (its GTK and Qt window-system plug-ins): "…internal-id-<pid>" names the
    // process that copied. LibreOffice finds its own process id there when it pastes and
    // pastes its own newest copy from memory instead of these bytes: a Calc cell armed
    // and pasted back into Calc gave the cell copied after it. Its bytes are a second
    // export of the embedded document.
    {QLatin1StringView("application/x-libreoffice-internal-id-"), Match::prefix},
    // LibreOffice: a DDE link to the copied cells or text in the owner's open document
    // ("soffice", title, range or bookmark), served by that LibreOffice process alone.
    // Asking Writer for it makes Writer insert a hidden "__DdeLink__<n>" bookmark into the
    // user's document, numbered anew per copy; the bookmark then shows in the document
    // exports of every later copy of the same text, so no two of them were equal.
    {QLatin1StringView("application/x-openoffice-link"), Match::anyParameters},
    // GTK text views: the address of the copying text buffer in the owner's memory
    // (8 bytes), meaningless in any other process and new with every copy.
    {QLatin1StringView("GTK_TEXT_BUFFER_CONTENTS"), Match::exact},
    // Chromium: a token of the page frame that copied, for Chromium's own checks of where
    // pasted data comes from; it names nothing once that frame is gone.
    {QLatin1StringView("chromium/x-internal-source-rfh-token"), Match::exact},
    // Klipper: marks Klipper putting its last entry back after the owner of a copy quit.
    // That content is already in the history; without the marker the restore has the
    // bytes of the clip it restores and is recognised as the same copy.
    {QLatin1StringView("application/x-kde-onlyReplaceEmpty"), Match::exact},
    // xterm, and other owners that answer the ICCCM's descriptions of the owner: its
    // window (CLIENT_WINDOW), its title (NAME, which the shell's prompt changes), class,
    // host, user, system and process, and how many targets it offers. They say who
    // copied, not what; the window and the title made two copies of the same word differ.
    {QLatin1StringView("CLIENT_WINDOW"), Match::exact},
    {QLatin1StringView("NAME"), Match::exact},
    {QLatin1StringView("CLASS"), Match::exact},
    {QLatin1StringView("HOSTNAME"), Match::exact},
    {QLatin1StringView("IP_ADDRESS"), Match::exact},
    {QLatin1StringView("USER"), Match::exact},
    {QLatin1StringView("OWNER_OS"), Match::exact},
    {QLatin1StringView("PROCESS"), Match::exact},
    {QLatin1StringView("TASK"), Match::exact},
    {QLatin1StringView("LIST_LENGTH"), Match::exact},
}};

// Kept although it changes with every copy: LibreOffice's
// "application/x-openoffice-embed-source-xml", the copied cells or text as a document of
// their own. Its package records when it was made (zip entry times, in 2 s steps) and,
// from Writer, a random revision id, so copies of the same content more than 2 s apart
// stay clips of their own. It is what LibreOffice pastes its own content from once the
// office that copied has quit (cells with their formulas); without it Calc pasted a
// recalled range as a picture. Everything else LibreOffice offers was measured equal
// between copies of the same content.

bool matches(QStringView target, const PrivateTarget &row) {
    switch (row.match) {
    case Match::exact:
        return target.compare(row.name, Qt::CaseInsensitive) == 0;
    case Match::prefix:
        return target.startsWith(row.name, Qt::CaseInsensitive);
    case Match::anyParameters: {
        const qsizetype semicolon = target.indexOf(u';');
        const QStringView type = semicolon < 0 ? target : target.left(semicolon);
        return type.trimmed().compare(row.name, Qt::CaseInsensitive) == 0;
    }
    }
    return false;
}

} // namespace

bool OwnerPrivateTargets::contains(QStringView target) {
    for (const PrivateTarget &row : privateTargets)
        if (matches(target, row))
            return true;
    return false;
}
