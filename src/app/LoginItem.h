#pragma once

#include <QString>

// Whether the program starts with the user's desktop session.
class LoginItem {
public:
    virtual ~LoginItem() = default;

    virtual bool isEnabled() const = 0;

    // Switches the registration over; a failure leaves it as it was and is logged.
    virtual void toggle() = 0;

    // One sentence on what starts at login, for the menu entry's help; empty for none.
    virtual QString helpText() const { return {}; }
};
