#pragma once

#include <QSize>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

// Remembers, per clip, whether its image payloads decode and to what size, so that
// previews and glyphs never decode the same image twice in one run.
namespace ClipImageProbe {
std::optional<QSize> size(const QUuid &clipId, const QString &contentHash,
                          const std::function<std::optional<QSize>()> &decode);
void clear();
} // namespace ClipImageProbe
