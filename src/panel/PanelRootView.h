#pragma once

#include "model/ClipboardItem.h"
#include "panel/ClipTextIndex.h"
#include "store/SlotSet.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class ClipListModel;
class ClipboardMonitor;
class Clock;
class HistoryStore;
class KeySender;
class NotificationCenter;
class PanelController;
class Scheduler;

// The panel's view state and its core behaviour: which clips the search shows, the
// keyboard selection and the search field's keys, arming from the panel, toasts and the
// name prompt. QML draws from these properties and reports the user's input back here.
class PanelRootView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString selectedID READ selectedIDText NOTIFY selectedIDChanged)
    Q_PROPERTY(bool inspecting READ isInspecting NOTIFY inspectingChanged)
    Q_PROPERTY(QString inspectingID READ inspectingIDText NOTIFY inspectingChanged)
    // Whether the inspector slides as it opens or closes now: it vanishes at once when its
    // clip was deleted or cleared, and slides only when the user opens or closes it.
    Q_PROPERTY(bool inspectorSlides READ inspectorSlides NOTIFY inspectorSlidesChanged)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    Q_PROPERTY(bool toastVisible READ isToastVisible NOTIFY toastChanged)
    Q_PROPERTY(double now READ now NOTIFY nowChanged)
    Q_PROPERTY(
        bool searchFocused READ searchFocused WRITE setSearchFocused NOTIFY searchFocusedChanged)
    Q_PROPERTY(QString promptTitle READ promptTitleText NOTIFY promptChanged)
    Q_PROPERTY(bool promptVisible READ isPromptVisible NOTIFY promptChanged)
    Q_PROPERTY(QString promptText READ promptText WRITE setPromptText NOTIFY promptTextChanged)
    Q_PROPERTY(QString promptPlaceholder READ promptPlaceholder NOTIFY promptChanged)
    Q_PROPERTY(
        bool promptFocused READ promptFocused WRITE setPromptFocused NOTIFY promptFocusedChanged)
    Q_PROPERTY(ClipListModel *pinnedItems READ pinnedModel CONSTANT)
    Q_PROPERTY(ClipListModel *historyItems READ historyModel CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
public:
    static constexpr double toastSeconds = 1.7;
    static constexpr double clockSeconds = 30.0;

    PanelRootView(HistoryStore &store, ClipboardMonitor &monitor, PanelController &controller,
                  NotificationCenter &notifications, KeySender &keySender, const Clock &clock,
                  Scheduler &scheduler, QObject *parent = nullptr);
    ~PanelRootView() override;

    HistoryStore &store() const { return m_store; }
    ClipboardMonitor &monitor() const { return m_monitor; }
    PanelController &controller() const { return m_controller; }
    KeySender &keySender() const { return m_keySender; }

    // Search.
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool matches(const ClipboardItem &item);
    QList<ClipboardItem> pinnedItems();
    QList<ClipboardItem> historyItems();
    // Pinned clips followed by the history: the on-screen order.
    QList<ClipboardItem> visibleItems();
    ClipListModel *pinnedModel() const { return m_pinnedModel; }
    ClipListModel *historyModel() const { return m_historyModel; }
    int itemCount() const;

    // Selection.
    std::optional<QUuid> selectedID() const { return m_selectedID; }
    QString selectedIDText() const;
    void setSelectedID(const std::optional<QUuid> &id);
    void resetSelection();
    Q_INVOKABLE void moveSelection(int delta);
    // The keys of the search field; false leaves the key to the field.
    Q_INVOKABLE bool handleSearchKey(int key, int modifiers);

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

    // Toasts: each stays `toastSeconds` after its last call; a new one replaces it.
    Q_INVOKABLE void showToast(const QString &text);
    std::optional<QString> toast() const { return m_toast; }
    QString toastText() const { return m_toast.value_or(QString()); }
    bool isToastVisible() const { return m_toast.has_value(); }

    double now() const { return m_now; }
    bool searchFocused() const { return m_searchFocused; }
    void setSearchFocused(bool focused);

    // Name prompt.
    void askName(const QString &title, const QString &initial, const QString &placeholder,
                 std::function<void(const QString &)> commit);
    void promptRename(const ClipboardItem &item);
    Q_INVOKABLE void promptSaveSlotSet();
    void promptRenameSlotSet(const SlotSet &set);
    Q_INVOKABLE void commitPrompt();
    Q_INVOKABLE void dismissPrompt();
    std::optional<QString> promptTitle() const { return m_promptTitle; }
    QString promptTitleText() const { return m_promptTitle.value_or(QString()); }
    bool isPromptVisible() const { return m_promptTitle.has_value(); }
    QString promptText() const { return m_promptText; }
    void setPromptText(const QString &text);
    QString promptPlaceholder() const { return m_promptPlaceholder; }
    bool promptFocused() const { return m_promptFocused; }
    void setPromptFocused(bool focused);

    // Hides the panel and shows it again without activating, so that the focus goes
    // back to the application the user works in.
    void giveUpKeyFocus();

Q_SIGNALS:
    void searchTextChanged();
    void selectedIDChanged();
    void inspectingChanged();
    void inspectorSlidesChanged();
    void toastChanged();
    void nowChanged();
    void searchFocusedChanged();
    void promptChanged();
    void promptTextChanged();
    void promptFocusedChanged();
    void itemCountChanged();

private:
    void refreshLists();
    // The clock that refreshes the ages in the rows runs while the panel is on screen.
    void startClock();
    void scheduleClockTick();
    void setNow(double now);
    void setToast(const std::optional<QString> &text);

    HistoryStore &m_store;
    ClipboardMonitor &m_monitor;
    PanelController &m_controller;
    KeySender &m_keySender;
    const Clock &m_clock;
    Scheduler &m_scheduler;

    ClipTextIndex m_textIndex;
    ClipListModel *m_pinnedModel;
    ClipListModel *m_historyModel;

    QString m_searchText;
    std::optional<QUuid> m_selectedID;
    std::optional<ClipboardItem> m_inspecting;
    bool m_inspectorSlides = true;
    std::optional<QString> m_toast;
    quint64 m_toastGeneration = 0;
    double m_now = 0;
    bool m_clockRunning = false;
    bool m_searchFocused = false;
    std::optional<QString> m_promptTitle;
    QString m_promptText;
    QString m_promptPlaceholder;
    std::function<void(const QString &)> m_promptCommit;
    bool m_promptFocused = false;
};
