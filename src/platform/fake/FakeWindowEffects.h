#pragma once

#include "platform/WindowEffects.h"

#include <QList>
#include <QPointer>
#include <QWindow>

// Records the windows blur and traits were asked for; whether blur exists and whether the
// window counts as on the current desktop are the test's choice.
class FakeWindowEffects final : public WindowEffects {
public:
    bool requestBlurBehind(QWindow &window) override {
        blurRequests.append(&window);
        return blurAvailable;
    }
    bool blursBehind() const override { return blurAvailable; }
    void setKeepAbove(QWindow &window, bool above) override {
        keepAboveRequests.append({&window, above});
    }
    void setOnEveryDesktop(QWindow &window) override { everyDesktopRequests.append(&window); }
    void keepOffTaskbars(QWindow &window) override { offTaskbarRequests.append(&window); }
    void placeWhereAsked(QWindow &window) override { placementRequests.append(&window); }
    void keepKeyboardAway(QWindow &window) override { keyboardAwayRequests.append(&window); }
    bool takeKeyboard(QWindow &window) override {
        takeKeyboardRequests.append(&window);
        return !keyboardOnlyOnMap;
    }
    bool giveKeyboardBack(QWindow &window) override {
        giveBackRequests.append(&window);
        return userWindowKnown;
    }
    bool isOnCurrentDesktop(const QWindow &window) const override {
        return window.isVisible() && onCurrentDesktop;
    }

    struct KeepAbove {
        QPointer<QWindow> window;
        bool above = false;
    };

    bool blurAvailable = false;
    bool onCurrentDesktop = true;
    // Whether the desktop gives a window the keyboard only as it maps it (sway).
    bool keyboardOnlyOnMap = false;
    // Whether giveKeyboardBack() finds the window the user works in (it gives nothing
    // anywhere; the test does what the desktop would).
    bool userWindowKnown = false;
    QList<QPointer<QWindow>> blurRequests;
    QList<KeepAbove> keepAboveRequests;
    QList<QPointer<QWindow>> everyDesktopRequests;
    QList<QPointer<QWindow>> offTaskbarRequests;
    QList<QPointer<QWindow>> placementRequests;
    QList<QPointer<QWindow>> keyboardAwayRequests;
    QList<QPointer<QWindow>> takeKeyboardRequests;
    QList<QPointer<QWindow>> giveBackRequests;
};
