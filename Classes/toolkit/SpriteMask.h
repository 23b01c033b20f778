#pragma once

#include "base/RefPtr.h"
#include "scene/Node.h"

namespace kiln {
class RenderTexture;
class Sprite;
}  // namespace kiln

// Draws one node (the object) into a window-sized render texture and cuts the mask sprite's
// shape out of it: wherever the mask is opaque the object becomes transparent. The render
// texture, centred on the window, is this node's only child and shows the result. The object
// and the mask are drawn with their own transforms in window coordinates; they need not be in
// the scene. The texture changes only when one of the mask calls runs.
class SpriteMask : public kiln::Node {
public:
    // Autoreleased. Both must be non-null (a null one logs an assertion and draws nothing).
    static SpriteMask* createMaskForObject(kiln::Node* object, kiln::Sprite* mask);
    // Retains the object and the mask and gives the mask the blend function (zero, one minus
    // source alpha). Returns true.
    bool initWithObject(kiln::Node* object, kiln::Sprite* mask);

    // Clears the texture to transparent, draws the object and cuts the mask out of it.
    void mask();
    // The same, clearing to (r, g, b, a), components 0 to 1.
    void maskWithClear(float r, float g, float b, float a);
    // Draws the object over what the texture holds, then cuts the mask out.
    void maskWithoutClear();
    // Cuts the mask out of the current content again, without drawing the object.
    void reDrawMask();

    // Replaces the object (retained); the texture changes at the next mask call.
    void setObject(kiln::Node* object);
    kiln::Node* getObject() const { return m_object.get(); }
    // Replaces the mask sprite (retained) and gives it the cutting blend function.
    void setMask(kiln::Sprite* mask);
    kiln::Sprite* maskSprite() const { return m_mask.get(); }
    kiln::RenderTexture* getMasked() const { return m_masked.get(); }
    // Holds `texture` (retained) as the texture the mask calls draw into; the node's child
    // stays the one it has.
    void setMasked(kiln::RenderTexture* texture);

    const char* typeName() const override { return "SpriteMask"; }

protected:
    friend struct QELCreateAccess;
    SpriteMask();
    ~SpriteMask() override;

private:
    // Draws the mask into the alpha channel only of the texture being drawn.
    void cutMask();

    kiln::RefPtr<kiln::Node> m_object;
    kiln::RefPtr<kiln::Sprite> m_mask;
    kiln::RefPtr<kiln::RenderTexture> m_masked;
};
