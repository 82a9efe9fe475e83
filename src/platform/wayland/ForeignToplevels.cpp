/*
 * Keeps a table of toplevel handles up to date from compositor events and derives two pointers
 * from it, the active toplevel and the last active foreign one. onToplevel adds a handle and its
 * listener; title and output changes are ignored, while app id and state wait as pending values
 * until done commits them and moves the pointers. The queries only read this state, so their
 * answers are as fresh as the last events dispatched on the connection.
 */
#include "platform/wayland/ForeignToplevels.h"

#include "platform/wayland/WaylandConnection.h"
#include <wlr-foreign-toplevel-management-unstable-v1-client-protocol.h>

#include <QStringList>
#include <wayland-client.h>

namespace {

ForeignToplevels *self(void *data) {
    return static_cast<ForeignToplevels *>(data);
}

} // namespace

ForeignToplevels::ForeignToplevels(WaylandConnection &connection, QStringList ownAppIds)
    : m_connection(connection)
    , m_ownAppIds(std::move(ownAppIds)) {
    m_manager = reinterpret_cast<zwlr_foreign_toplevel_manager_v1 *>(
        connection.bind(&zwlr_foreign_toplevel_manager_v1_interface, 3));
    if (!m_manager)
        return;
    // Static because libwayland keeps the pointer to the listener, not a copy of it.
    static const zwlr_foreign_toplevel_manager_v1_listener managerListener{
        &ForeignToplevels::onToplevel, &ForeignToplevels::onFinished};
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &managerListener, this);
    // The manager lists the toplevels that exist at once.
    connection.roundtrip();
}

ForeignToplevels::~ForeignToplevels() {
    for (zwlr_foreign_toplevel_handle_v1 *handle : m_toplevels.keys())
        zwlr_foreign_toplevel_handle_v1_destroy(handle);
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_stop(m_manager);
    m_connection.flush();
}

std::optional<QString> ForeignToplevels::activeAppId() const {
    if (!m_active)
        return std::nullopt;
    return m_toplevels.value(m_active).appId;
}

std::optional<QString> ForeignToplevels::lastForeignAppId() const {
    if (!m_lastForeign)
        return std::nullopt;
    return m_toplevels.value(m_lastForeign).appId;
}

bool ForeignToplevels::activateLastForeign(wl_proxy *seat) {
    if (!m_lastForeign)
        return false;
    // An active toplevel needs no request. Otherwise the roundtrip waits until the compositor has
    // handled the request, but nothing checks that the focus really moved.
    if (m_lastForeign != m_active) {
        zwlr_foreign_toplevel_handle_v1_activate(m_lastForeign, reinterpret_cast<wl_seat *>(seat));
        m_connection.roundtrip();
    }
    return true;
}

bool ForeignToplevels::isOwn(const QString &appId) const {
    return m_ownAppIds.contains(appId, Qt::CaseInsensitive);
}

void ForeignToplevels::onToplevel(void *data, zwlr_foreign_toplevel_manager_v1 *,
                                  zwlr_foreign_toplevel_handle_v1 *handle) {
    // One table serves all handles, with the object passed as data. The ignored events need their
    // empty handlers too: libwayland aborts when an event meets a null one.
    static const zwlr_foreign_toplevel_handle_v1_listener handleListener{
        .title = [](void *, zwlr_foreign_toplevel_handle_v1 *, const char *) {},
        .app_id =
            [](void *data, zwlr_foreign_toplevel_handle_v1 *handle, const char *appId) {
                self(data)->m_toplevels[handle].pendingAppId = QString::fromUtf8(appId);
            },
        .output_enter = [](void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {},
        .output_leave = [](void *, zwlr_foreign_toplevel_handle_v1 *, wl_output *) {},
        .state =
            [](void *data, zwlr_foreign_toplevel_handle_v1 *handle, wl_array *states) {
                // Each state event carries the whole set of states, so a missing activated entry
                // means inactive. The array size is in bytes: 8 bytes are two states.
                bool activated = false;
                const auto *state = static_cast<const uint32_t *>(states->data);
                for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
                    activated =
                        activated || state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
                self(data)->m_toplevels[handle].pendingActivated = activated;
            },
        // Properties sent before done belong together: only now do they count.
        .done =
            [](void *data, zwlr_foreign_toplevel_handle_v1 *handle) {
                ForeignToplevels *toplevels = self(data);
                Toplevel &toplevel = toplevels->m_toplevels[handle];
                toplevel.appId = toplevel.pendingAppId;
                toplevel.activated = toplevel.pendingActivated;
                // An own window becomes m_active but leaves m_lastForeign alone: after an editor
                // and then the own panel, the editor is still the one to go back to.
                if (toplevel.activated) {
                    toplevels->m_active = handle;
                    if (!toplevels->isOwn(toplevel.appId))
                        toplevels->m_lastForeign = handle;
                } else if (toplevels->m_active == handle) {
                    // Only the toplevel that is still m_active may clear it. If the newly active
                    // one sent its done first, the late done of the old one must not wipe it out.
                    toplevels->m_active = nullptr;
                }
            },
        .closed =
            [](void *data, zwlr_foreign_toplevel_handle_v1 *handle) {
                ForeignToplevels *toplevels = self(data);
                toplevels->m_toplevels.remove(handle);
                // Both pointers must let go of the handle before it is destroyed. No earlier
                // foreign toplevel takes its place, so activateLastForeign() fails until another
                // one becomes active.
                if (toplevels->m_active == handle)
                    toplevels->m_active = nullptr;
                if (toplevels->m_lastForeign == handle)
                    toplevels->m_lastForeign = nullptr;
                zwlr_foreign_toplevel_handle_v1_destroy(handle);
            },
        .parent = [](void *, zwlr_foreign_toplevel_handle_v1 *,
                     zwlr_foreign_toplevel_handle_v1 *) {},
    };
    ForeignToplevels *toplevels = self(data);
    toplevels->m_toplevels.insert(handle, {});
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &handleListener, toplevels);
}

void ForeignToplevels::onFinished(void *data, zwlr_foreign_toplevel_manager_v1 *manager) {
    ForeignToplevels *toplevels = self(data);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    // Makes isAvailable() false and keeps the destructor from calling stop on a destroyed manager.
    toplevels->m_manager = nullptr;
}
