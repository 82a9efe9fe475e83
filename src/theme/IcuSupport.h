#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <map>
#include <memory>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

// Bridges between Qt's locale and time-zone values and ICU's, for the formatters.
namespace IcuSupport {
icu::Locale locale(const QLocale &locale);
icu::TimeZone *timeZone(const QTimeZone &zone); // the caller owns the result
QString toQString(const icu::UnicodeString &text);

// ICU formatters are expensive to build and not safe to share between threads: each
// thread keeps one per key (locale, and zone where it matters). A failed build is
// remembered as absent.
template<typename T> class Cache {
public:
    template<typename Factory> T *get(const QString &key, Factory &&make) {
        auto found = m_entries.find(key);
        if (found == m_entries.end())
            found = m_entries.emplace(key, make()).first;
        return found->second.get();
    }

private:
    std::map<QString, std::unique_ptr<T>> m_entries;
};
} // namespace IcuSupport
