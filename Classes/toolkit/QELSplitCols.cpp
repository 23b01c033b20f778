/*
 * Passes the duration and column count unchanged to the engine's factory.
 */
#include "QELSplitCols.h"

kiln::SplitCols* QELSplitCols::applySplitCols(float duration, int cols) {
    return kiln::SplitCols::create(duration, cols);
}
