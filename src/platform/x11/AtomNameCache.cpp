/*
 * Bounds the cache with two generations instead of tracking the age of each entry.
 */
#include "platform/x11/AtomNameCache.h"

#include <algorithm>

AtomNameCache::AtomNameCache(qsizetype capacity)
    : m_half(std::max<qsizetype>(capacity / 2, 1)) {}

std::optional<QString> AtomNameCache::find(xcb_atom_t atom) {
    if (const auto recent = m_recent.constFind(atom); recent != m_recent.cend())
        return *recent;
    const auto older = m_older.find(atom);
    if (older == m_older.end())
        return std::nullopt;
    const QString name = *older;
    m_older.erase(older);
    insert(atom, name);
    return name;
}

void AtomNameCache::insert(xcb_atom_t atom, const QString &name) {
    // With a capacity of 100, a new atom arriving at 50 recent names makes those the older ones
    // and drops the previous older ones.
    if (m_recent.size() >= m_half && !m_recent.contains(atom)) {
        m_older = std::move(m_recent);
        m_recent.clear();
    }
    m_recent.insert(atom, name);
}
