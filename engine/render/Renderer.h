#pragma once

#include <cstddef>

#include "base/Types.h"

namespace kiln {

class Node;
class Texture2D;

// One vertex of a textured, tinted quad: position in world (design) points, colour with
// straight (not premultiplied) alpha, texture coordinates (u right, v down from the top row).
struct QuadVertex {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

struct Quad {
    QuadVertex bl, br, tl, tr;
};

// Where nodes send their drawing. Implementations batch consecutive quads with the same
// texture and blend function. A null texture draws the quads in their vertex colours.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void drawQuads(Texture2D* texture, const BlendFunc& blend, const Quad* quads,
                           std::size_t count) = 0;
    // Enables or disables writes to colour channels for the drawing that follows.
    virtual void setColorMask(bool red, bool green, bool blue, bool alpha) = 0;
    // Sends everything batched so far.
    virtual void flush() = 0;

    // Grid effects: drawing of a node's subtree between these two calls goes through its grid.
    virtual void beginGrid(Node& /*node*/) {}
    virtual void endGrid(Node& /*node*/) {}
};

}  // namespace kiln
