/*
 * Converts locales, time zones and strings between Qt and ICU.
 */
#include "theme/IcuSupport.h"

namespace IcuSupport {
icu::Locale locale(const QLocale &locale) {
    // Qt's "C" locale is ICU's POSIX variant of US English.
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    return icu::Locale(locale.name().toLatin1().constData());
}

icu::TimeZone *timeZone(const QTimeZone &zone) {
    // An invalid zone is read as UTC, so ICU is handed a usable identifier.
    const QByteArray id = zone.isValid() ? zone.id() : QByteArrayLiteral("UTC");
    return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.toStdString()));
}

QString toQString(const icu::UnicodeString &text) {
    // Both sides hold UTF-16, and QString copies the characters, so the result outlives the ICU
    // text.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}
} // namespace IcuSupport
