#pragma once

#include "model/ClipboardItem.h"
#include "panel/NamePrompt.h"
#include "panel/PanelSearch.h"
#include "panel/PanelToast.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class ClipboardMonitor;
class Clock;
class HistoryStore;
class KeySender;
class NotificationCenter;
class PanelWindow;
class Scheduler;

// The panel's view state: it owns the search with its selection, the toast and the name
// prompt, and itself keeps what ties them together — the search field's keys, arming from
// the panel, the clip the inspector shows and the clock of the rows' ages. QML draws from
// these objects and reports the user's input back to them.
class PanelRootView : public QObject {
    Q_OBJECT
    Q_PROPERTY(PanelSearch *search READ searchObject CONSTANT)
    Q_PROPERTY(PanelToast *toast READ toastObject CONSTANT)
    Q_PROPERTY(NamePrompt *prompt READ promptObject CONSTANT)
    Q_PROPERTY(bool inspecting READ isInspecting NOTIFY inspectingChanged)
    Q_PROPERTY(QString inspectingID READ inspectingIDText NOTIFY inspectingChanged)
    // Whether the inspector slides as it opens or closes now: it vanishes at once when its
    // clip was deleted or cleared, and slides only when the user opens or closes it.
    Q_PROPERTY(bool inspectorSlides READ inspectorSlides NOTIFY inspectorSlidesChanged)
    Q_PROPERTY(double now READ now NOTIFY nowChanged)
public:
    // The longest the clock sleeps, whatever the ages shown: a change of the system clock
    // shows within it, and the wait fits the timers' milliseconds.
    static constexpr double longestClockSleep = 86400.0;

    PanelRootView(HistoryStore &store, ClipboardMonitor &monitor, PanelWindow &window,
                  NotificationCenter &notifications, KeySender &keySender, const Clock &clock,
                  Scheduler &scheduler, QObject *parent = nullptr);
    ~PanelRootView() override;

    PanelSearch &search() const { return *m_search; }
    PanelToast &toast() const { return *m_toast; }
    NamePrompt &prompt() const { return *m_prompt; }

    // The keys of the search field; false leaves the key to the field.
    Q_INVOKABLE bool handleSearchKey(int key, int modifiers);
    // A text field of the panel (the search field, the name prompt's field, the inspector's
    // text) was pressed: the panel window takes the keyboard. The root view holds the panel's
    // keyboard: it is taken here (by the name prompt as it opens, and for the search field by
    // the panel's hot key through the controller) and given back when a clip is armed (arm())
    // or the prompt closes.
    Q_INVOKABLE void takeKeyboard();

    // Inspector.
    const std::optional<ClipboardItem> &inspecting() const { return m_inspecting; }
    bool isInspecting() const { return m_inspecting.has_value(); }
    QString inspectingIDText() const;
    enum class InspectorMotion { Slide, Vanish };
    void setInspecting(const std::optional<ClipboardItem> &item,
                       InspectorMotion motion = InspectorMotion::Slide);
    bool inspectorSlides() const { return m_inspectorSlides; }

    // Arming from the panel, optionally followed by the paste chord.
    void arm(const ClipboardItem &item, bool paste, bool plainOnly);
    // Said when a clip's bytes can no longer be read from the history file.
    static QString unreadableToast() {
        return QStringLiteral("Couldn't read this clip — its data is gone from the history file");
    }
    // Said when the clip is armed and the user pastes it by hand.
    static QString copiedToast(bool plainOnly);

    double now() const { return m_now; }
    // The rows the list shows, in its order (pinned clips, then the history), `first` to
    // `last`; none when `last` is before `first`. The clock wakes only when one of their
    // ages reads differently.
    Q_INVOKABLE void setShownRows(int first, int last);
    // Whether the list's window is on screen: while it is not, the clock sleeps.
    Q_INVOKABLE void setOnScreen(bool onScreen);

Q_SIGNALS:
    void inspectingChanged();
    void inspectorSlidesChanged();
    void nowChanged();

private:
    PanelSearch *searchObject() const { return m_search; }
    PanelToast *toastObject() const { return m_toast; }
    NamePrompt *promptObject() const { return m_prompt; }
    // Reads the clock into the rows' ages and sleeps until the next shown age changes.
    void refreshAges();
    void scheduleClockWake();
    void setNow(double now);

    ClipboardMonitor &m_monitor;
    PanelWindow &m_window;
    KeySender &m_keySender;
    const Clock &m_clock;
    Scheduler &m_scheduler;

    PanelSearch *m_search;
    PanelToast *m_toast;
    NamePrompt *m_prompt;

    std::optional<ClipboardItem> m_inspecting;
    bool m_inspectorSlides = true;
    double m_now = 0;
    bool m_onScreen = true;
    // The pending wake of the clock runs in this context: dropping it cancels the wake.
    std::unique_ptr<QObject> m_clockWake;
};
