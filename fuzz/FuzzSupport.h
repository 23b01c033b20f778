#pragma once

// What the fuzz targets share: quiet logging set up once, and a check that stops the run
// (libFuzzer then saves the input) when a property of the code under test does not hold.

#include <cstdio>
#include <cstdlib>

#include "base/AutoreleasePool.h"
#include "base/Log.h"

namespace kiln::fuzz {

// Once per process: the log goes nowhere (bad input is expected to log).
inline void quietLog() {
    static const bool done = [] {
        setLogEcho(false);
        return true;
    }();
    (void)done;
}

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void require(bool condition, const char* what) {
    if (!condition)
        fail(what);
}

// The end of a frame: objects made for this input are released.
inline void endOfInput() {
    AutoreleasePool::instance().drain();
}

}  // namespace kiln::fuzz
