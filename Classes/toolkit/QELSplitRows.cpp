/*
 * Passes the duration and row count unchanged to the engine's factory.
 */
#include "QELSplitRows.h"

kiln::SplitRows* QELSplitRows::applySplitRows(float duration, int rows) {
    return kiln::SplitRows::create(duration, rows);
}
