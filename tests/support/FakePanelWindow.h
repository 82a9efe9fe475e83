#pragma once

#include "panel/PanelWindow.h"

#include <QList>
#include <QString>

// Records every window call in order, so that tests can check both the state and the
// order of steps (size limits, levels, frames).
class FakePanelWindow final : public PanelWindow {
public:
    struct FrameChange {
        QRect frame;
        bool animated;
    };

    bool isVisible() const override { return visible; }
    void showWithoutActivating() override {
        visible = true;
        key = false;
        calls.append(QStringLiteral("show"));
    }
    void hide() override {
        visible = false;
        key = false;
        calls.append(QStringLiteral("hide"));
    }
    QRect frame() const override { return currentFrame; }
    void setFrame(const QRect &frame, bool animate) override {
        currentFrame = frame;
        frameChanges.append({frame, animate});
        calls.append(QStringLiteral("frame"));
    }
    void setMinimumSize(const QSize &size) override {
        minimum = size;
        calls.append(QStringLiteral("min %1x%2").arg(size.width()).arg(size.height()));
    }
    void setMaximumSize(const QSize &size) override {
        maximum = size;
        calls.append(QStringLiteral("max %1x%2").arg(size.width()).arg(size.height()));
    }
    void setStaysOnTop(bool onTop) override {
        staysOnTop = onTop;
        ++levelAssignments;
    }
    bool isKeyWindow() const override { return key; }
    void activate() override {
        visible = true;
        key = true;
        calls.append(QStringLiteral("activate"));
    }
    void showWithKeyboard() override {
        visible = true;
        key = true;
        calls.append(QStringLiteral("show with keyboard"));
    }
    // As the panel does where the window the user works in is not known.
    void giveUpKeyFocus() override {
        if (!key)
            return;
        hide();
        showWithoutActivating();
    }
    std::optional<QRect> availableScreenArea() const override { return screenArea; }
    QList<QRect> screenAreas() const override {
        if (!screens.isEmpty() || !screenArea)
            return screens;
        return {*screenArea};
    }
    void setScreensObserver(std::function<void()> observer) override {
        screensObserver = std::move(observer);
    }
    void setFrameObserver(std::function<void()> observer) override {
        frameObserver = std::move(observer);
    }

    // The user drags the panel somewhere.
    void userMoves(const QRect &frame) {
        currentFrame = frame;
        // Calling an empty std::function would throw, so a move before an observer is set only
        // updates the frame.
        if (frameObserver)
            frameObserver();
    }

    bool visible = false;
    bool key = false;
    QRect currentFrame;
    QSize minimum;
    QSize maximum;
    bool staysOnTop = false;
    int levelAssignments = 0;
    std::optional<QRect> screenArea = QRect(0, 30, 1600, 970);
    // Every screen's area when set; otherwise the one screen of `screenArea`.
    QList<QRect> screens;
    QList<FrameChange> frameChanges;
    QStringList calls;
    std::function<void()> frameObserver;
    std::function<void()> screensObserver;
};
