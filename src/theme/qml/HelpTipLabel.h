#pragma once

#include <QLabel>

// The window a help text is shown in: drawn as the desktop style draws tooltips (its
// palette, font and tip panel), kept on screen, and transparent for input, so that a
// click on what it covers reaches the panel below. It takes no focus.
class HelpTipLabel final : public QLabel {
    Q_OBJECT
public:
    HelpTipLabel();

    // Shows `text` with the label's top-left corner at `at`, moved in where the screen ends.
    void showAt(const QString &text, const QPoint &at);

protected:
    void paintEvent(QPaintEvent *event) override;
};
