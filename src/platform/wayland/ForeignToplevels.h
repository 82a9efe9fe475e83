#pragma once

#include <QHash>
#include <QString>
#include <optional>

class WaylandConnection;
struct wl_proxy;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

// The toplevel windows of all clients, as the compositor lists them to task bars
// (wlr-foreign-toplevel-management): which one is active, and the last active one that
// belongs to another application than this one, which is where a paste must go.
class ForeignToplevels {
public:
    // `ownAppIds`: the app ids of this program's windows (compared without case).
    ForeignToplevels(WaylandConnection &connection, QStringList ownAppIds);
    ~ForeignToplevels();
    ForeignToplevels(const ForeignToplevels &) = delete;
    ForeignToplevels &operator=(const ForeignToplevels &) = delete;

    // Whether the compositor lists its toplevels at all.
    bool isAvailable() const { return m_manager != nullptr; }

    // The app id of the active toplevel; absent when none is active (or unknown).
    std::optional<QString> activeAppId() const;

    // Whether a toplevel of another application was active and is still open.
    bool hasLastForeign() const { return m_lastForeign != nullptr; }
    // Its app id (for an XWayland window, its WM_CLASS class); absent when there is none.
    std::optional<QString> lastForeignAppId() const;
    // Whether `appId` is one of this program's own.
    bool isOwn(const QString &appId) const;

    // Gives the keyboard focus back to the last active toplevel of another application.
    // False when there is none (it was closed), true when it is active already or was
    // asked to become so.
    bool activateLastForeign(wl_proxy *seat);

private:
    struct Toplevel {
        QString appId;
        bool activated = false;
        QString pendingAppId;
        bool pendingActivated = false;
    };
    static void onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *manager,
                           zwlr_foreign_toplevel_handle_v1 *handle);
    static void onFinished(void *data, zwlr_foreign_toplevel_manager_v1 *manager);

    WaylandConnection &m_connection;
    QStringList m_ownAppIds;
    zwlr_foreign_toplevel_manager_v1 *m_manager = nullptr;
    QHash<zwlr_foreign_toplevel_handle_v1 *, Toplevel> m_toplevels;
    zwlr_foreign_toplevel_handle_v1 *m_active = nullptr;
    zwlr_foreign_toplevel_handle_v1 *m_lastForeign = nullptr;
};
