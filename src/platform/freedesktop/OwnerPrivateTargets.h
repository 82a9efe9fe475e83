#pragma once

#include <QStringView>

// Targets whose bytes mean something only to the process that offered them, or only to
// the one copy that offered them. Offered again later they make the owner paste
// something else than the clip, and bytes that change with every copy keep identical
// copies from being recognised. They are not read at capture, on X11 nor on Wayland;
// the table with each target's owner and why is in OwnerPrivateTargets.cpp.
namespace OwnerPrivateTargets {

// Whether `target` is one of them (MIME types compare without case).
bool contains(QStringView target);

} // namespace OwnerPrivateTargets
