#include "platform/InotifyFolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Everything that can change what a folder lists, or the times and sizes of its entries.
constexpr uint32_t contentEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                   IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// Only what can make a missing folder appear below this one.
constexpr uint32_t appearanceEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// The folder to watch for `folder`, and how: itself while it exists, else the nearest
// existing folder above it, for new entries.
std::pair<QString, uint32_t> watchFor(const QString &folder) {
    QFileInfo info(folder);
    if (info.isDir())
        return {info.absoluteFilePath(), contentEvents};
    QDir above = info.absoluteDir();
    while (!above.exists() && !above.isRoot())
        above.setPath(QFileInfo(above.absolutePath()).absolutePath());
    return {above.absolutePath(), appearanceEvents};
}

} // namespace

InotifyFolderWatcher::InotifyFolderWatcher(QObject *parent)
    : QObject(parent)
    , m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InotifyFolderWatcher::readChanges);
}

InotifyFolderWatcher::~InotifyFolderWatcher() {
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void InotifyFolderWatcher::watchFolders(const QStringList &folders) {
    if (m_fd < 0)
        return;
    QHash<QString, uint32_t> wanted;
    for (const QString &folder : folders) {
        const auto [path, events] = watchFor(folder);
        wanted[path] |= events;
    }
    for (auto watch = m_watches.begin(); watch != m_watches.end();) {
        if (wanted.contains(watch.key())) {
            ++watch;
            continue;
        }
        ::inotify_rm_watch(m_fd, watch.value());
        watch = m_watches.erase(watch);
    }
    // Adding a watch again replaces its events; for a folder that was replaced by another
    // of the same name it watches the new one.
    for (auto want = wanted.cbegin(); want != wanted.cend(); ++want) {
        const int descriptor =
            ::inotify_add_watch(m_fd, QFile::encodeName(want.key()).constData(), want.value());
        if (descriptor >= 0)
            m_watches.insert(want.key(), descriptor);
        else
            m_watches.remove(want.key());
    }
}

void InotifyFolderWatcher::setChangeHandler(std::function<void()> handler) {
    m_handler = std::move(handler);
}

void InotifyFolderWatcher::readChanges() {
    // The events themselves do not matter, only that there were some: the watcher's user
    // looks at the folders anew.
    alignas(inotify_event) char buffer[16 * 1024];
    bool changed = false;
    while (::read(m_fd, buffer, sizeof buffer) > 0)
        changed = true;
    if (changed && m_handler)
        m_handler();
}
