/*
 * Asks for a save path in a modal file dialog that starts in the home folder with the suggested
 * name filled in, and returns nothing when the user cancels.
 */
#include "app/FileSaveDialog.h"

#include <QDir>
#include <QFileDialog>

std::optional<QString> FileSaveDialog::askSavePath(const QString &suggestedName) {
    QFileDialog dialog(nullptr, QString(), QDir::home().filePath(suggestedName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggestedName);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Shown before exec() so that raise() and activateWindow() act on a visible window.
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}
