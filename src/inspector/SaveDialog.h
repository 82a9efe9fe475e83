#pragma once

#include <QString>
#include <optional>

// A modal "save as" dialog: the path the user chose, or nothing when cancelled.
class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // Brings the program to the front first, so the dialog is not hidden behind the
    // application the user works in.
    virtual std::optional<QString> askSavePath(const QString &suggestedName) = 0;
};
