/*
 * Returns the engine's own show action, which needs no parameters.
 */
#include "QELShow.h"

kiln::Show* QELShow::create() {
    return kiln::Show::create();
}
