/*
 * Turns the hot-key table into the texts each desktop needs, and reads and writes gsettings' array
 * notation. bindings() feeds the rest: the merged GNOME list, the sway lines and the plain command
 * lines are built from its entries, so they agree on commands and slugs. Nothing here changes a
 * setting; the results are handed back to the caller.
 */
#include "app/HotKeySetup.h"

#include <QKeySequence>

namespace {

// Compares whole entries, ignoring case: "ubuntu:GNOME" names GNOME, but "GNOME-Classic" alone
// does not.
bool names(const QString &currentDesktop, QLatin1StringView desktop) {
    return currentDesktop.split(u':').contains(desktop, Qt::CaseInsensitive);
}

const QString gnomeCustomShortcutsFolder =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

} // namespace

HotKeySetup::Desktop HotKeySetup::desktopOf(const QString &currentDesktop,
                                            const QString &swaySocket) {
    // GNOME is tested first, so it wins even when a sway socket is also given.
    if (names(currentDesktop, QLatin1StringView("GNOME")))
        return Desktop::Gnome;
    if (!swaySocket.isEmpty() || names(currentDesktop, QLatin1StringView("sway")))
        return Desktop::Sway;
    return Desktop::Other;
}

QList<HotKeySetup::Binding> HotKeySetup::bindings() {
    QList<Binding> list;
    for (const HotKeyChords::Chord &chord : HotKeyChords::chords) {
        // A negative slotIndex marks the panel's chord. The others count from 0 while the command
        // line counts from 1, so slotIndex 0 becomes `stashwell --slot 1`.
        if (chord.slotIndex < 0) {
            list.append({chord, QStringLiteral("Stashwell panel"),
                         QStringLiteral("stashwell --toggle"), QStringLiteral("stashwell-panel")});
            continue;
        }
        const QString number = QString::number(chord.slotIndex + 1);
        list.append({chord, QStringLiteral("Stashwell hot slot ") + number,
                     QStringLiteral("stashwell --slot ") + number,
                     QStringLiteral("stashwell-slot-") + number});
    }
    return list;
}

QString HotKeySetup::gnomeAccelerator(const HotKeyChords::Chord &chord) {
    QString accelerator;
    if (HotKeyChords::modifiers & GlobalHotKeys::controlKey)
        accelerator += QStringLiteral("<Control>");
    if (HotKeyChords::modifiers & GlobalHotKeys::optionKey)
        accelerator += QStringLiteral("<Alt>");
    if (HotKeyChords::modifiers & GlobalHotKeys::shiftKey)
        accelerator += QStringLiteral("<Shift>");
    if (HotKeyChords::modifiers & GlobalHotKeys::commandKey)
        accelerator += QStringLiteral("<Super>");
    return accelerator + QChar(chord.key);
}

QString HotKeySetup::gnomePath(const Binding &binding) {
    return gnomeCustomShortcutsFolder + binding.slug + u'/';
}

QStringList HotKeySetup::withProgramShortcuts(const QStringList &customShortcuts) {
    QStringList list = customShortcuts;
    for (const Binding &binding : bindings()) {
        // Adding the shortcuts again does not lengthen the list: a path already in it is not
        // appended a second time.
        if (!list.contains(gnomePath(binding)))
            list.append(gnomePath(binding));
    }
    return list;
}

std::optional<QStringList> HotKeySetup::parseStringArray(const QString &text) {
    // gsettings writes an empty array with its type ("@as []") and quotes each string with
    // single quotes, or double quotes when the string holds a single quote; a backslash
    // escapes the next character.
    QString body = text.trimmed();
    if (body.startsWith(QLatin1StringView("@as")))
        body = body.mid(3).trimmed();
    if (!body.startsWith(u'[') || !body.endsWith(u']'))
        return std::nullopt;
    // `at` walks between the brackets and `end` is the index of the closing one. For ['/a/',
    // '/b/'] `end` is 13: the first string closes at 5, the comma is at 6, the next string opens
    // at 8 and leaves `at` at 13. For [] the loop is not entered and the result is an empty list,
    // which is not the same as nullopt.
    QStringList strings;
    qsizetype at = 1;
    const qsizetype end = body.size() - 1;
    const auto skipSpaces = [&] {
        while (at < end && body[at].isSpace())
            ++at;
    };
    skipSpaces();
    while (at < end) {
        const QChar quote = body[at];
        if (quote != u'\'' && quote != u'"')
            return std::nullopt;
        QString value;
        for (++at; at < end && body[at] != quote; ++at) {
            // Steps over the backslash so that the character after it is taken as it is; an
            // escaped quote therefore does not end the string.
            if (body[at] == u'\\' && at + 1 < end)
                ++at;
            value += body[at];
        }
        if (at >= end)
            return std::nullopt;
        ++at; // the closing quote
        strings.append(value);
        skipSpaces();
        if (at < end) {
            if (body[at] != u',')
                return std::nullopt;
            ++at;
            skipSpaces();
            // A comma must be followed by another string, so ['/a/',] is refused.
            if (at >= end)
                return std::nullopt;
        }
    }
    return strings;
}

QString HotKeySetup::stringText(QString string) {
    // Backslashes first: done second, this would double the backslash just put before a quote, and
    // the quote would then end the string early.
    string.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + string + u'\'';
}

QString HotKeySetup::stringArrayText(const QStringList &strings) {
    QStringList quoted;
    for (const QString &string : strings)
        quoted.append(stringText(string));
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

QStringList HotKeySetup::swayConfigLines() {
    // One prefix serves all lines, since the chords share their modifiers. In sway's notation Mod1
    // is Alt and Mod4 the Super key.
    QString modifiers;
    if (HotKeyChords::modifiers & GlobalHotKeys::controlKey)
        modifiers += QStringLiteral("Ctrl+");
    if (HotKeyChords::modifiers & GlobalHotKeys::optionKey)
        modifiers += QStringLiteral("Mod1+");
    if (HotKeyChords::modifiers & GlobalHotKeys::shiftKey)
        modifiers += QStringLiteral("Shift+");
    if (HotKeyChords::modifiers & GlobalHotKeys::commandKey)
        modifiers += QStringLiteral("Mod4+");
    QStringList lines;
    for (const Binding &binding : bindings())
        lines.append(QStringLiteral("bindsym ") + modifiers + QChar(binding.chord.key) +
                     QStringLiteral(" exec ") + binding.command);
    return lines;
}

QString HotKeySetup::commandLinesText() {
    QStringList lines;
    // A width of -20 pads on the right: the 18 characters of `stashwell --toggle` get two spaces,
    // and the pattern adds two more, so the chords line up.
    for (const Binding &binding : bindings())
        lines.append(QStringLiteral("    %1  %2")
                         .arg(binding.command, -20)
                         .arg(QKeySequence(HotKeyChords::keyCombination(binding.chord))
                                  .toString(QKeySequence::NativeText)));
    return lines.join(u'\n');
}
