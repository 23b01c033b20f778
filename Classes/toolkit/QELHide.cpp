/*
 * Returns the engine's hide action, which takes no parameters here.
 */
#include "QELHide.h"

kiln::Hide* QELHide::create() {
    return kiln::Hide::create();
}
