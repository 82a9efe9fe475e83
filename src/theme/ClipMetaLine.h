#pragma once

#include <QLocale>
#include <QString>

struct ClipboardItem;

// The metadata line of a history row: source application, age, size and type count,
// joined by " · ". The age is measured against the panel's clock `now`, so it only
// changes when that clock ticks.
namespace ClipMetaLine {
inline constexpr double justNowSeconds = 60.0;

QString compose(const ClipboardItem &item, double now, const QLocale &locale = QLocale());

// "just now" under a minute (also for a copy time after `now`), else the relative age.
QString age(double copiedAt, double now, const QLocale &locale = QLocale());

// False when the age read at `before` and at `now` is surely the same, without asking the
// calendar (which costs more than the rest of the line): the same count of whole minutes
// has passed since the copy, and the clock shows the same minute. True when it may differ.
bool ageCanDiffer(double copiedAt, double before, double now);

// The first moment after `now` at which the age reads differently from its reading at
// `now`, to the millisecond; infinite for a copy time that is no time.
double nextAgeChange(double copiedAt, double now, const QLocale &locale = QLocale());
} // namespace ClipMetaLine
