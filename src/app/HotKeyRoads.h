#pragma once

#include "platform/GlobalHotKeys.h"

#include <QList>
#include <QString>
#include <memory>
#include <vector>

// The road the program's hot keys take, the one place that says which: the first of the
// roads it is given that binds them all, in the order given (KDE's shortcut service on
// Plasma, a desktop portal that binds every key, X11 grabs). Grabs go to the current road;
// when it loses a key it had accepted (a portal that bound fewer than all), every key moves
// to the next road and roadChanged() tells. Presses of the current road come out as its own.
class HotKeyRoads final : public GlobalHotKeys {
    Q_OBJECT
public:
    enum class Road { KGlobalAccel, Portal, X11Grabs, None };

    struct Candidate {
        Road road;
        std::unique_ptr<GlobalHotKeys> backend;
        // False where the road's keys reach only some windows: X11 grabs in a Wayland
        // session fire only while an XWayland window has the focus.
        bool firesInEveryWindow = true;
    };

    // With no candidate the road is None: every grab is refused.
    explicit HotKeyRoads(std::vector<Candidate> candidates, QObject *parent = nullptr);
    ~HotKeyRoads() override;

    bool grab(quint32 keyCode, quint32 modifiers, quint32 id) override;

    Road road() const;
    // The road's name as the program reports it ("kglobalaccel", "portal", "x11-grabs",
    // "none").
    QString name() const { return nameOf(road()); }
    static QString nameOf(Road road);
    // Whether every key the program registered fires whichever window is in front. False
    // for a road that reaches only some windows, or when the road refused a key: then
    // the keys are better bound in the desktop's own settings.
    bool firesInEveryWindow() const;

Q_SIGNALS:
    // The road changed, or the keys it fires did.
    void roadChanged();

private:
    struct Registration {
        quint32 keyCode;
        quint32 modifiers;
        quint32 id;
    };
    void attach();
    void fallBack();

    std::vector<Candidate> m_candidates;
    std::size_t m_current = 0;
    QList<Registration> m_registrations;
    bool m_refusedAny = false;
};
