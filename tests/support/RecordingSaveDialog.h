#pragma once

#include "inspector/SaveDialog.h"

#include <QStringList>

// Answers every export with a path chosen beforehand (none: cancelled) and records the
// names it suggested.
struct RecordingSaveDialog final : SaveDialog {
    std::optional<QString> answer;
    QStringList suggestions;
    std::optional<QString> askSavePath(const QString &suggestedName) override {
        suggestions.append(suggestedName);
        return answer;
    }
};
