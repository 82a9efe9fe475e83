#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One entry of a context menu as QML draws it: an action with its title, a separator, or
// a submenu. `action` names the callback the entry fires; `argument` is passed along
// (the slot index of "Save to Hot Slot" entries).
struct MenuEntry {
    QString action;
    QString title;
    bool destructive = false;
    bool separator = false;
    int argument = -1;
    QList<MenuEntry> submenu;

    static MenuEntry item(const QString &action, const QString &title, bool destructive = false) {
        return {action, title, destructive, false, -1, {}};
    }
    static MenuEntry divider() { return {QString(), QString(), false, true, -1, {}}; }

    QVariantMap toVariant() const {
        QVariantList children;
        for (const MenuEntry &child : submenu)
            children.append(child.toVariant());
        return {
            {QStringLiteral("action"), action},           {QStringLiteral("title"), title},
            {QStringLiteral("destructive"), destructive}, {QStringLiteral("separator"), separator},
            {QStringLiteral("argument"), argument},       {QStringLiteral("submenu"), children}};
    }
};
