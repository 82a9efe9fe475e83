#include "panel/qml/PopupMenu.h"

#include <QCursor>
#include <QMenu>
#include <functional>

namespace {
using Chosen = std::function<void(const QString &action, int argument)>;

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
            addEntries(*submenu, children, chosen);
            continue;
        }
        QAction *action = menu.addAction(title);
        const QString name = entry.value(QStringLiteral("action")).toString();
        const int argument = entry.value(QStringLiteral("argument"), -1).toInt();
        QObject::connect(action, &QAction::triggered, &menu,
                         [chosen, name, argument] { chosen(name, argument); });
        action->setEnabled(entry.value(QStringLiteral("enabled"), true).toBool());
        action->setProperty("destructive", entry.value(QStringLiteral("destructive")).toBool());
    }
}
} // namespace

PopupMenu::PopupMenu(QObject *parent)
    : QObject(parent) {}

PopupMenu::~PopupMenu() {
    delete m_menu;
}

void PopupMenu::open(const QVariantList &entries, const QJSValue &onChosen) {
    delete m_menu;
    m_menu = new QMenu;
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_onChosen = onChosen;
    addEntries(*m_menu, entries, [this](const QString &action, int argument) {
        if (action.isEmpty() || !m_onChosen.isCallable())
            return;
        // The callback may open another menu, which replaces m_onChosen.
        QJSValue callback = m_onChosen;
        callback.call({action, argument});
    });
    m_menu->popup(QCursor::pos());
    Q_EMIT opened();
}
