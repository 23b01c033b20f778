#pragma once

namespace kiln {

class Director;

// Drawing into the platform's GL surface. On Android the GL surface view makes its context
// current on the GL thread before it calls the renderer's natives, and swaps the buffers
// after each frame; the engine only has to draw through whatever context is current there.
// This wraps that context (its screen is the framebuffer bound when it is taken, 0 on
// Android) in the engine's GL renderer and gives it to the director.
class SurfaceRenderer {
public:
    SurfaceRenderer() = delete;

    // Takes the context current on this thread, with a screen of width x height pixels, and
    // makes the director draw through it. Where no context is current or it cannot be used,
    // the director draws through the null renderer instead (one log line). A director that
    // already has a renderer (a host that draws for itself) keeps it, and false is returned.
    static bool attach(Director& director, int width, int height);
    // The platform made a new context current (the old one is gone): the screen becomes
    // the framebuffer bound now. The renderer's GL objects are made again when the director
    // restores its GL defaults.
    static void contextRecreated();
    // The surface has a new size in pixels.
    static void resize(int width, int height);
    // Whether attach() set up a GL renderer (false without GL, or before attach).
    static bool hasGL();
};

}  // namespace kiln
