#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class PanelWindow;
class Scheduler;

// The bar that asks for a name (of a clip or a slot set) inside the panel. While it is
// shown the panel holds the keyboard; committing or dismissing it gives the focus back.
class NamePrompt : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ titleText NOTIFY changed)
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
    Q_PROPERTY(QString placeholder READ placeholder NOTIFY changed)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool focused READ isFocused WRITE setFocused NOTIFY focusedChanged)
public:
    NamePrompt(PanelWindow &window, Scheduler &scheduler, QObject *parent = nullptr);

    // Shows the bar with `initial` in its field; `commit` receives the name the user
    // confirms, trimmed and never empty.
    void ask(const QString &title, const QString &initial, const QString &placeholder,
             std::function<void(const QString &)> commit);
    Q_INVOKABLE void commit();
    Q_INVOKABLE void dismiss();

    std::optional<QString> title() const { return m_title; }
    QString titleText() const { return m_title.value_or(QString()); }
    bool isVisible() const { return m_title.has_value(); }
    QString placeholder() const { return m_placeholder; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool isFocused() const { return m_focused; }
    void setFocused(bool focused);

Q_SIGNALS:
    void changed();
    void textChanged();
    void focusedChanged();

private:
    PanelWindow &m_window;
    Scheduler &m_scheduler;
    std::optional<QString> m_title;
    QString m_text;
    QString m_placeholder;
    std::function<void(const QString &)> m_commit;
    bool m_focused = false;
};
