#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <xcb/xcb.h>

// Keeps Qt's clipboard object from asking other applications anything on the main thread.
//
// Qt's X11 clipboard waits up to 5 s per question for the selection's owner, on the
// thread that asks, and Qt Quick's text fields ask "can paste?" on every change Qt
// reports. A stopped owner thus froze the panel for 5 s per text field. So:
//  - the X server's notices of new CLIPBOARD owners (XFixes) reach Qt with the selection
//    blanked out: Qt's clipboard learns of no copy made by another application and
//    signals none. Its own writes, and losing the selection to another owner, still work.
//  - the paste key (Ctrl+V, Shift+Insert) into one of this program's editable text
//    fields inserts `plainText`, the content as the program's own reader has it, instead
//    of letting Qt ask the owner. Nothing is inserted while that content is still being
//    read; a press never waits.
class QtClipboardGuard final : public QObject, public QAbstractNativeEventFilter {
public:
    using PlainText = std::function<std::optional<QString>()>;

    // Installs itself on the application; removed again when destroyed.
    explicit QtClipboardGuard(PlainText plainText);
    ~QtClipboardGuard() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pasteInto(QObject *field);

    PlainText m_plainText;
    // The response type of XFixes' selection notices on Qt's connection; 0 without one.
    uint8_t m_selectionNotifyType = 0;
    xcb_atom_t m_clipboardAtom = XCB_NONE;
};
