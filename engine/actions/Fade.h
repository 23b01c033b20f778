#pragma once

#include <cstdint>

#include "actions/Action.h"

namespace kiln {

// Changes the target's opacity (0-255) from its value at the start to `opacity`. No reverse.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    FadeTo(float duration, std::uint8_t opacity) : ActionInterval(duration), m_end(opacity) {}

    std::uint8_t m_end;
    std::uint8_t m_start = 255;
};

// Fades to full opacity (255) from the opacity at the start; the reverse is a fade-out.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    FadeTo* reverse() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to opacity 0 from the opacity at the start; the reverse is a fade-in.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

}  // namespace kiln
