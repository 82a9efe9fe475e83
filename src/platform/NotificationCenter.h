#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

// The application-wide notifications: parts post here, observers connect to the
// signals. One instance, created at start-up and passed to whoever needs it.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    static constexpr QLatin1StringView panelDidShowName{"com.quernwick.pastehold.panelDidShow"};
    static constexpr QLatin1StringView toastName{"com.quernwick.pastehold.toast"};

    using QObject::QObject;

    void postPanelDidShow() { Q_EMIT panelDidShow(); }

    // The object of a toast notification is its message; any other object is ignored.
    void postToast(const QVariant &object) {
        if (object.typeId() == QMetaType::QString)
            Q_EMIT toast(object.toString());
    }

Q_SIGNALS:
    void panelDidShow();
    void toast(const QString &message);
};
