#pragma once

#include <QLatin1StringView>
#include <array>

// The inspector's display modes, in the order of its mode bar.
enum class DecodeMode { Auto, Text, Hex };

inline constexpr std::array<DecodeMode, 3> allDecodeModes{DecodeMode::Auto, DecodeMode::Text,
                                                          DecodeMode::Hex};

// The mode's string value, which is also its label in the mode bar.
constexpr QLatin1StringView decodeModeName(DecodeMode mode) {
    switch (mode) {
    case DecodeMode::Auto:
        return QLatin1StringView("Auto");
    case DecodeMode::Text:
        return QLatin1StringView("Text");
    case DecodeMode::Hex:
        return QLatin1StringView("Hex");
    }
    return {};
}
