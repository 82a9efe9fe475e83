#pragma once

#include <QHash>
#include <QString>
#include <optional>
#include <xcb/xcb.h>

// The names of atoms the reader has looked up, so that the targets of the next copy,
// mostly the same, cost no round trip to the server. Bounded, because an owner may invent
// new target names with every copy: it holds the names inserted since the last turnover
// and those of the one before, at most `capacity` in all; a name found among the older
// ones is kept as a recent one.
class AtomNameCache {
public:
    explicit AtomNameCache(qsizetype capacity);

    std::optional<QString> find(xcb_atom_t atom);
    void insert(xcb_atom_t atom, const QString &name);
    qsizetype size() const { return m_recent.size() + m_older.size(); }

private:
    qsizetype m_half;
    QHash<xcb_atom_t, QString> m_recent;
    QHash<xcb_atom_t, QString> m_older;
};
