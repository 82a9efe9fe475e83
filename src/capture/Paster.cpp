#include "capture/Paster.h"

#include "platform/Scheduler.h"

#include <QPointer>

namespace Paster {

void sendCmdV(KeySender &keySender, KeySender::PasteFinished finished) {
    keySender.sendPaste(std::move(finished));
}

PasteOutcome pasteSoon(Scheduler &scheduler, KeySender &keySender, QObject *context,
                       std::function<void()> notTyped) {
    if (!keySender.isTrusted())
        return PasteOutcome::NotTrusted;
    if (!keySender.hasPasteTarget())
        return PasteOutcome::NoTarget;
    scheduler.after(pasteDelay, context,
                    [&keySender, context = QPointer(context), notTyped = std::move(notTyped)] {
                        sendCmdV(keySender, [context, notTyped](bool typed) {
                            if (!typed && context && notTyped)
                                notTyped();
                        });
                    });
    return PasteOutcome::Scheduled;
}

} // namespace Paster
