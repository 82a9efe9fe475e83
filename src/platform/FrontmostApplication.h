#pragma once

#include <QString>
#include <optional>

// The application the user works in, as far as the platform can tell.
struct ApplicationInfo {
    std::optional<QString> name;     // localised display name
    std::optional<QString> bundleId; // stable identifier (desktop-file id on Linux)
};

class FrontmostApplication {
public:
    virtual ~FrontmostApplication() = default;
    // Absent when no application is in front.
    virtual std::optional<ApplicationInfo> current() const = 0;
};
