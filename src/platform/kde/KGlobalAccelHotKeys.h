#pragma once

#include "platform/GlobalHotKeys.h"

#include <QDBusConnection>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

// Global hot keys through KDE Plasma's own global-shortcut service (org.kde.kglobalaccel, in
// KWin on Wayland, the kglobalaccel5 daemon on X11), as KDE's programs register theirs: each
// key is an action of the program's component with the program's chord as its default, and
// System Settings lists them under the program's name, where the user may choose other
// keys. A key the user chose before is kept, never overwritten with the default; a chord
// another component holds is refused. The service tells of a press by a signal of the
// component. The calls wait for the service's answer, as a grab answers at once.
class KGlobalAccelHotKeys final : public GlobalHotKeys {
    Q_OBJECT
public:
    using Describe = std::function<QString(quint32 id)>;

    static const QString serviceName;

    // Whether Plasma's shortcut service serves this session: it runs on `bus`, or the
    // session is a KDE one (`currentDesktop`, from XDG_CURRENT_DESKTOP, names KDE) and the
    // bus can start it. Elsewhere the service may be installed but binds nothing.
    static bool servesSession(const QDBusConnection &bus, const QString &currentDesktop);

    // `component` names the program to the service (its desktop-file id), `displayName` is
    // the name System Settings shows, `describe` the text of each key.
    KGlobalAccelHotKeys(const QDBusConnection &bus, const QString &component,
                        const QString &displayName, Describe describe);
    // Marks the program's keys inactive, so that the service stops taking them for it.
    ~KGlobalAccelHotKeys() override;

    bool grab(quint32 keyCode, quint32 modifiers, quint32 id) override;

    static QString actionNameFor(quint32 id);

private Q_SLOTS:
    void onPressed(const QString &component, const QString &action, qlonglong timestamp);

private:
    QStringList actionId(quint32 id) const;
    bool listenToComponent();

    QDBusConnection m_bus;
    QString m_component;
    QString m_displayName;
    Describe m_describe;
    QHash<QString, quint32> m_idsByAction;
    bool m_listening = false;
};
