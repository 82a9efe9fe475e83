#pragma once

#include "inspector/SaveDialog.h"

// The platform's file dialog.
class FileSaveDialog final : public SaveDialog {
public:
    std::optional<QString> askSavePath(const QString &suggestedName) override;
};
