#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPalette>

// The panel's colours and fonts. Colours follow the application palette, so the panel
// follows the desktop's light or dark scheme and highlight colour; `changed` tells the
// views to redraw when the palette changes.
class Theme : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ isDark NOTIFY changed)
    Q_PROPERTY(QColor bgTint READ bgTint NOTIFY changed)
    Q_PROPERTY(QColor mint READ mint NOTIFY changed)
    Q_PROPERTY(QColor amber READ amber NOTIFY changed)
    Q_PROPERTY(QColor green READ green NOTIFY changed)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
    Q_PROPERTY(QColor hairline READ hairline NOTIFY changed)
    Q_PROPERTY(QColor rowHover READ rowHover NOTIFY changed)
    Q_PROPERTY(QColor field READ field NOTIFY changed)
    Q_PROPERTY(QFont mono READ mono CONSTANT)
    Q_PROPERTY(QFont monoSmall READ monoSmall CONSTANT)
    Q_PROPERTY(QFont monoData READ monoData CONSTANT)
    Q_PROPERTY(QFont wordmark READ wordmark CONSTANT)

public:
    explicit Theme(QObject *parent = nullptr);

    // A dark scheme is one whose window colour is darker than mid-grey.
    bool isDark() const { return m_dark; }

    QColor bgTint() const;        // window background at 55 %
    QColor mint() const;          // the accent (highlight) colour
    QColor amber() const;         // standard orange
    QColor green() const;         // standard green, the running capture's dot
    QColor textPrimary() const;   // window text
    QColor textSecondary() const; // window text, subdued
    QColor hairline() const;      // separators
    QColor rowHover() const;      // primary text at 5 %
    QColor field() const;         // primary text at 4.5 %

    QFont mono() const { return m_mono; }
    QFont monoSmall() const { return m_monoSmall; }
    QFont monoData() const { return m_monoData; }
    QFont wordmark() const { return m_wordmark; }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readPalette();

    QPalette m_palette;
    bool m_dark = false;
    QFont m_mono;
    QFont m_monoSmall;
    QFont m_monoData;
    QFont m_wordmark;
};
