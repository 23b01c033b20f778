/*
 * Forwards duration and opacity as given; the byte type already bounds the opacity.
 */
#include "QELFadeTo.h"

kiln::FadeTo* QELFadeTo::applyFade(float duration, std::uint8_t opacity) {
    return kiln::FadeTo::create(duration, opacity);
}
