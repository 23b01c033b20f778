/*
 * Asks the engine for a fade-out that lasts the given duration.
 */
#include "QELFadeOut.h"

kiln::FadeOut* QELFadeOut::applyFadeOut(float duration) {
    return kiln::FadeOut::create(duration);
}
