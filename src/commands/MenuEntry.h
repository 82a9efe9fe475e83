#pragma once

#include "commands/ClipCommand.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// One entry of a menu as QML opens it: a command with its title, a separator, a section
// label or a submenu. `command` is the value of the command the entry runs (-1 for none)
// and `action` its name; `argument` is passed along with it (the slot index of "Save to
// Hot Slot" entries, the identifier of a slot set).
struct MenuEntry {
    QString action;
    QString title;
    bool destructive = false;
    bool separator = false;
    QVariant argument = -1;
    QList<MenuEntry> submenu;
    int command = -1;
    bool enabled = true;
    QString section;

    // `name` is found in the command's own namespace (ClipCommand, PanelCommand, …).
    template<typename Command>
    static MenuEntry item(Command command, const QString &title, bool destructive = false) {
        MenuEntry entry;
        entry.action = name(command);
        entry.title = title;
        entry.destructive = destructive;
        entry.command = int(command);
        return entry;
    }
    static MenuEntry submenuTitled(const QString &title) {
        MenuEntry entry;
        entry.title = title;
        return entry;
    }
    static MenuEntry divider() {
        MenuEntry entry;
        entry.separator = true;
        return entry;
    }
    static MenuEntry sectionTitled(const QString &title) {
        MenuEntry entry;
        entry.enabled = false;
        entry.section = title;
        return entry;
    }

    QVariantMap toVariant() const {
        QVariantList children;
        for (const MenuEntry &child : submenu)
            children.append(child.toVariant());
        QVariantMap entry{
            {QStringLiteral("action"), action},           {QStringLiteral("title"), title},
            {QStringLiteral("destructive"), destructive}, {QStringLiteral("separator"), separator},
            {QStringLiteral("argument"), argument},       {QStringLiteral("submenu"), children},
            {QStringLiteral("command"), command},         {QStringLiteral("enabled"), enabled}};
        if (!section.isEmpty())
            entry.insert(QStringLiteral("section"), section);
        return entry;
    }

    static QVariantList toVariants(const QList<MenuEntry> &entries) {
        QVariantList list;
        for (const MenuEntry &entry : entries)
            list.append(entry.toVariant());
        return list;
    }
};
