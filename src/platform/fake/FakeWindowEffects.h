#pragma once

#include "platform/WindowEffects.h"

#include <QList>
#include <QPointer>
#include <QWindow>

// Records the windows blur was asked for; whether the request succeeds is the test's choice.
class FakeWindowEffects final : public WindowEffects {
public:
    bool requestBlurBehind(QWindow &window) override {
        blurRequests.append(&window);
        return blurAvailable;
    }

    bool blurAvailable = false;
    QList<QPointer<QWindow>> blurRequests;
};
