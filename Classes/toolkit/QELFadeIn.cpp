/*
 * Asks the engine for a fade-in that lasts the given duration.
 */
#include "QELFadeIn.h"

kiln::FadeIn* QELFadeIn::applyFadeIn(float duration) {
    return kiln::FadeIn::create(duration);
}
