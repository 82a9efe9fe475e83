#pragma once

// Classification of a clip; drives glyphs, the preview and the Finale hand-off.
enum class Kind { text, richText, image, file, finale, other };
