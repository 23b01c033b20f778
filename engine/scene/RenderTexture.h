#pragma once

#include <string>

#include "base/RefPtr.h"
#include "scene/Node.h"
#include "storage/Image.h"

namespace kiln {

class Renderer;
class Sprite;
class Texture2D;

// A node with a texture of its own that other nodes are drawn into. Drawing goes through the
// current renderer (Renderer::current()); between begin() and end() one point is one texture
// pixel from the texture's bottom-left corner, so nodes land at their own positions.
//
// The node shows its texture through a child sprite centred on the node (content size = the
// texture's size, anchor at the centre). Render target pixels run from the bottom row, so the
// sprite is flipped vertically, and any other sprite given getTexture() must be flipped too to
// show it upright. Without GL nothing is drawn and read-back gives transparent pixels.
class RenderTexture : public Node {
public:
    // A transparent texture of width x height pixels. Null (one log line) for a
    // non-positive size.
    static RenderTexture* create(int width, int height);

    // Starts drawing into the texture, keeping what it holds (begin) or clearing it to
    // (r, g, b, a), components 0 to 1, straight alpha (beginWithClear). Pairs with end();
    // render textures may nest.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` (and its subtree) into the texture with its own transform, as if it were at
    // the root: its parents' transforms are not applied. Only between begin and end; a null
    // node draws nothing.
    void visitNode(Node* node);
    // Sends the drawing and goes back to the previous target.
    void end();
    // Clears the texture to (r, g, b, a) (begin with clear, then end).
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return m_drawing; }

    // The renderer the drawing goes through, for code that visits nodes itself.
    Renderer& renderer() const;
    Texture2D* getTexture() const { return m_texture.get(); }
    Sprite* getSprite() const { return m_sprite; }
    int pixelsWide() const;
    int pixelsHigh() const;

    // The texture's pixels, upright (top row first), straight alpha.
    Image newImage() const;
    // Saves newImage() as PNG with alpha under `fileName` in FileUtils' writable directory
    // (a temporary file, then a rename; an earlier file of that name is replaced). Returns
    // false (one log line) when it cannot be written.
    [[nodiscard]] bool saveToFile(const std::string& fileName) const;

    const char* typeName() const override { return "RenderTexture"; }

protected:
    RenderTexture() = default;
    ~RenderTexture() override;
    bool initWithSize(int width, int height);

private:
    RefPtr<Texture2D> m_texture;
    Sprite* m_sprite = nullptr;
    bool m_drawing = false;
};

}  // namespace kiln
