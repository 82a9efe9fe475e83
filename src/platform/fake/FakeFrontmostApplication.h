#pragma once

#include "platform/FrontmostApplication.h"

// The application in front is whatever the test sets; none at first.
class FakeFrontmostApplication final : public FrontmostApplication {
public:
    std::optional<ApplicationInfo> current() const override { return m_current; }
    void setCurrent(const std::optional<ApplicationInfo> &application) { m_current = application; }

private:
    std::optional<ApplicationInfo> m_current;
};
