#pragma once

#include "panel/PanelWindow.h"

#include <QQuickWindow>

class QVariantAnimation;

// The panel window: frameless, kept off the task bar (a tool window), and shown without
// taking the keyboard focus from the application the user works in. It accepts focus
// only while one of its text fields needs it (activate()).
class FloatingPanel final : public QQuickWindow, public PanelWindow {
    Q_OBJECT
public:
    explicit FloatingPanel(QWindow *parent = nullptr);

    bool isVisible() const override { return QQuickWindow::isVisible(); }
    void showWithoutActivating() override;
    void hide() override;
    QRect frame() const override { return geometry(); }
    void setFrame(const QRect &frame, bool animate) override;
    void setMinimumSize(const QSize &size) override { QQuickWindow::setMinimumSize(size); }
    void setMaximumSize(const QSize &size) override { QQuickWindow::setMaximumSize(size); }
    void setStaysOnTop(bool onTop) override;
    bool isKeyWindow() const override { return isActive(); }
    void activate() override;
    std::optional<QRect> availableScreenArea() const override;
    void setFrameObserver(std::function<void()> observer) override;

private:
    void setAcceptsFocus(bool accepts);

    QVariantAnimation *m_frameAnimation;
    std::function<void()> m_frameObserver;
};
