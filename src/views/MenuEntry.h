#pragma once

#include "theme/ClipCommand.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// One entry of a context menu as QML draws it: a command with its title, a separator, or
// a submenu. `command` is the value of the row or tile command the entry runs (-1 for
// none) and `action` its name; `argument` is passed along (the slot index of "Save to
// Hot Slot" entries).
struct MenuEntry {
    QString action;
    QString title;
    bool destructive = false;
    bool separator = false;
    int argument = -1;
    QList<MenuEntry> submenu;
    int command = -1;

    template<typename Command>
    static MenuEntry item(Command command, const QString &title, bool destructive = false) {
        return {ClipCommand::name(command), title, destructive, false, -1, {}, int(command)};
    }
    static MenuEntry submenuTitled(const QString &title) {
        return {QString(), title, false, false, -1, {}, -1};
    }
    static MenuEntry divider() { return {QString(), QString(), false, true, -1, {}, -1}; }

    QVariantMap toVariant() const {
        QVariantList children;
        for (const MenuEntry &child : submenu)
            children.append(child.toVariant());
        return {
            {QStringLiteral("action"), action},           {QStringLiteral("title"), title},
            {QStringLiteral("destructive"), destructive}, {QStringLiteral("separator"), separator},
            {QStringLiteral("argument"), argument},       {QStringLiteral("submenu"), children},
            {QStringLiteral("command"), command}};
    }
};
