/*
 * Turns entry lists from QML into a native QMenu and hands the chosen command back to a script
 * callback. Both ways of opening go through build(), which discards the previous menu and stores
 * the new callback, and then show(), which returns while the menu is still open. The callback
 * therefore waits in a member until an action triggers, and there is at most one menu at a time.
 */
#include "panel/qml/PopupMenu.h"

#include "theme/qml/EngineObjects.h"

#include "panel/qml/DestructiveMenuStyle.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <functional>

namespace {
using Chosen = std::function<void(const QString &action, const QVariant &argument, int command)>;

// A menu's argument is a slot index or a set's identifier.
QJSValue scriptValue(const QVariant &argument) {
    // Text stays text and everything else becomes a number, so an entry without an argument
    // reaches the script as -1.
    if (argument.typeId() == QMetaType::QString)
        return QJSValue(argument.toString());
    return QJSValue(argument.toInt());
}

// Tests the kinds of entry in order: separator, section, submenu, then command. An entry with an
// empty submenu list therefore ends up as a plain command.
void addEntries(QMenu &menu, const QVariantList &entries, const Chosen &chosen) {
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        if (entry.value(QStringLiteral("separator")).toBool()) {
            menu.addSeparator();
            continue;
        }
        if (entry.contains(QStringLiteral("section"))) {
            QAction *label = menu.addAction(entry.value(QStringLiteral("section")).toString());
            label->setEnabled(false);
            continue;
        }
        const QString title = entry.value(QStringLiteral("title")).toString();
        const QVariantList children = entry.value(QStringLiteral("submenu")).toList();
        if (!children.isEmpty()) {
            QMenu *submenu = menu.addMenu(title);
            // A widget's style does not pass to its children, so each submenu is given it
            // explicitly.
            submenu->setStyle(menu.style());
            addEntries(*submenu, children, chosen);
            continue;
        }
        QAction *action = menu.addAction(title);
        const QString name = entry.value(QStringLiteral("action")).toString();
        const QVariant argument = entry.value(QStringLiteral("argument"), -1);
        const int command = entry.value(QStringLiteral("command"), -1).toInt();
        // The values are captured by copy because the entry map is gone by the time the user
        // chooses.
        QObject::connect(action, &QAction::triggered, &menu,
                         [chosen, name, argument, command] { chosen(name, argument, command); });
        action->setEnabled(entry.value(QStringLiteral("enabled"), true).toBool());
        action->setProperty("destructive", entry.value(QStringLiteral("destructive")).toBool());
    }
}
} // namespace

PopupMenu *PopupMenu::create(QQmlEngine *engine, QJSEngine *) {
    return EngineObjects::find<PopupMenu>(engine);
}

PopupMenu::PopupMenu(QObject *parent)
    : QObject(parent)
    , m_style(new DestructiveMenuStyle) {
    m_style->setParent(this);
}

PopupMenu::~PopupMenu() {
    // Deleted before the base class deletes the style, which the menu still uses. The pointer is
    // null if the menu has already closed.
    delete m_menu;
}

void PopupMenu::open(const QVariantList &entries, const QJSValue &onChosen) {
    popUp(entries, onChosen, QCursor::pos());
}

void PopupMenu::openUnder(const QVariantList &entries, const QJSValue &onChosen,
                          QQuickItem *button) {
    // Without a button in a window there is no position to derive, so the menu opens at the
    // pointer.
    if (!button || !button->window()) {
        open(entries, onChosen);
        return;
    }
    const QPointF topLeft = button->mapToScene(QPointF(0, 0));
    const QRect buttonRect(button->window()->mapToGlobal(topLeft.toPoint()),
                           QSize(qRound(button->width()), qRound(button->height())));
    popUpUnder(entries, onChosen, buttonRect);
}

void PopupMenu::popUpUnder(const QVariantList &entries, const QJSValue &onChosen,
                           const QRect &button) {
    build(entries, onChosen);
    const QSize size = m_menu->sizeHint();
    // QRect's bottom() and right() are the last pixels inside, hence the + 1 here and below. On a
    // screen 1920 wide, a menu 200 wide under a button at x 1800 and 40 wide would end at 2000, so
    // it moves to 1840 - 200 = 1640.
    QPoint at(button.left(), button.bottom() + 1);
    if (const QScreen *screen = QGuiApplication::screenAt(button.center())) {
        const QRect area = screen->availableGeometry();
        // Where the screen ends, the menu aligns with the button's other edge, as a native
        // menu button's does.
        if (at.x() + size.width() > area.x() + area.width())
            at.setX(button.right() + 1 - size.width());
        if (at.y() + size.height() > area.y() + area.height())
            at.setY(button.top() - size.height());
    }
    show(at);
}

void PopupMenu::popUp(const QVariantList &entries, const QJSValue &onChosen, const QPoint &at) {
    build(entries, onChosen);
    show(at);
}

void PopupMenu::show(const QPoint &at) {
    m_menu->popup(at);
    Q_EMIT opened();
}

void PopupMenu::build(const QVariantList &entries, const QJSValue &onChosen) {
    delete m_menu;
    m_menu = new QMenu;
    // Closing deletes the menu, and the QPointer then turns null, so currentMenu() doesn't return
    // a dangling pointer.
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->setStyle(m_style);
    m_onChosen = onChosen;
    addEntries(*m_menu, entries,
               [this](const QString &action, const QVariant &argument, int command) {
                   if (action.isEmpty() || !m_onChosen.isCallable())
                       return;
                   // The callback may open another menu, which replaces m_onChosen.
                   QJSValue callback = m_onChosen;
                   callback.call({action, scriptValue(argument), command});
               });
}
