#pragma once

#include "actions/Action.h"

namespace kiln {

// Makes the target visible; the reverse hides it.
class Show : public ActionInstant {
public:
    static Show* create();

    void update(float t) override;
    Show* clone() const override;
    ActionInstant* reverse() const override;

private:
    Show() = default;
};

// Makes the target invisible; the reverse shows it.
class Hide : public ActionInstant {
public:
    static Hide* create();

    void update(float t) override;
    Hide* clone() const override;
    ActionInstant* reverse() const override;

private:
    Hide() = default;
};

// Flips the target's visibility; it is its own reverse.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();

    void update(float t) override;
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;

private:
    ToggleVisibility() = default;
};

}  // namespace kiln
