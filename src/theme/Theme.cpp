#include "theme/Theme.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>

namespace {
// Layout sizes are device-independent pixels; QFont takes fractional sizes only in
// points, which Qt maps to pixels at 96 dpi per logical inch (72 points).
constexpr qreal pointsPerPixel = 72.0 / 96.0;

QFont systemFont(QFontDatabase::SystemFont kind, qreal pixelSize, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(kind);
    font.setPointSizeF(pixelSize * pointsPerPixel);
    font.setWeight(weight);
    return font;
}

QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

Theme::Theme(QObject *parent)
    : QObject(parent)
    , m_mono(systemFont(QFontDatabase::GeneralFont, 12.5, QFont::Normal))
    , m_monoSmall(systemFont(QFontDatabase::GeneralFont, 10.5, QFont::Normal))
    , m_monoData(systemFont(QFontDatabase::FixedFont, 11, QFont::Normal))
    , m_wordmark(systemFont(QFontDatabase::GeneralFont, 12, QFont::DemiBold)) {
    readPalette();
    if (qApp)
        qApp->installEventFilter(this);
}

QColor Theme::bgTint() const {
    return withAlpha(m_palette.color(QPalette::Active, QPalette::Window), 0.55);
}

QColor Theme::mint() const {
    return m_palette.color(QPalette::Active, QPalette::Highlight);
}

// Orange and green are not palette roles; these are the usual system tints, slightly
// brighter on dark backgrounds so they keep their contrast.
QColor Theme::amber() const {
    return m_dark ? QColor(255, 159, 10) : QColor(255, 149, 0);
}

QColor Theme::green() const {
    return m_dark ? QColor(48, 209, 88) : QColor(52, 199, 89);
}

QColor Theme::textPrimary() const {
    return m_palette.color(QPalette::Active, QPalette::WindowText);
}

QColor Theme::textSecondary() const {
    return withAlpha(textPrimary(), m_dark ? 0.55 : 0.5);
}

QColor Theme::hairline() const {
    return withAlpha(textPrimary(), 0.1);
}

QColor Theme::rowHover() const {
    return withAlpha(textPrimary(), 0.05);
}

QColor Theme::field() const {
    return withAlpha(textPrimary(), 0.045);
}

bool Theme::eventFilter(QObject *watched, QEvent *event) {
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        readPalette();
        Q_EMIT changed();
    }
    return QObject::eventFilter(watched, event);
}

void Theme::readPalette() {
    m_palette = QGuiApplication::palette();
    m_dark = m_palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}
