/*
 * Renders the object into an off-screen texture, then lowers that texture's alpha with the mask
 * sprite. Initialisation stores both inputs, creates the texture and adds it as a child for
 * display. The mask calls open the texture, draw the object where needed, run cutMask and close
 * the texture again; without a texture they return at once.
 */
#include "SpriteMask.h"

#include "QELCreate.h"

#include "base/Log.h"
#include "director/Director.h"
#include "render/Renderer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

namespace {

// The mask's colour is never written; its alpha scales the destination's alpha by
// (1 - mask alpha), which erases the object where the mask is opaque.
constexpr kiln::BlendFunc kCutOut{kiln::blend::kZero, kiln::blend::kOneMinusSrcAlpha};

}  // namespace

SpriteMask::SpriteMask() = default;
// Defined here because the header only forward-declares the types that the RefPtr members release.
SpriteMask::~SpriteMask() = default;

SpriteMask* SpriteMask::createMaskForObject(kiln::Node* object, kiln::Sprite* mask) {
    return qel::create<SpriteMask>(
        [&](SpriteMask& made) { return made.initWithObject(object, mask); });
}

bool SpriteMask::initWithObject(kiln::Node* object, kiln::Sprite* mask) {
    KILN_ASSERT(object != nullptr, "Invalid sprite for object");
    KILN_ASSERT(mask != nullptr, "Invalid sprite for mask");
    if (!Node::init())
        return false;
    setObject(object);
    // Going through the setter also installs the cutting blend function, which cutMask depends on.
    setMask(mask);

    const kiln::Size window = kiln::Director::getInstance()->getWinSize();
    kiln::RenderTexture* texture = kiln::RenderTexture::create(static_cast<int>(window.width),
                                                               static_cast<int>(window.height));
    // A null texture does not fail initialisation: the node has no child and the mask calls do
    // nothing.
    setMasked(texture);
    if (texture) {
        texture->setPosition(window.width * 0.5f, window.height * 0.5f);
        // cutMask lowers alpha but leaves colour unscaled, so display must multiply colour by
        // alpha; premultiplied blending would still show the cut area's colour.
        texture->getSprite()->setBlendFunc(kiln::BlendFunc::alphaNonPremultiplied());
        addChild(texture);
    }
    return true;
}

void SpriteMask::mask() {
    maskWithClear(0.0f, 0.0f, 0.0f, 0.0f);
}

void SpriteMask::maskWithClear(float r, float g, float b, float a) {
    if (!m_masked)
        return;
    m_masked->beginWithClear(r, g, b, a);
    // The object must be drawn before the cut, which can only lower alpha already in the texture.
    m_masked->visitNode(m_object.get());
    cutMask();
    m_masked->end();
}

void SpriteMask::maskWithoutClear() {
    if (!m_masked)
        return;
    m_masked->begin();
    m_masked->visitNode(m_object.get());
    cutMask();
    m_masked->end();
}

// Repeated cuts accumulate: a mask alpha of 0.5 leaves half the alpha after one cut and a quarter
// after two.
void SpriteMask::reDrawMask() {
    if (!m_masked)
        return;
    m_masked->begin();
    cutMask();
    m_masked->end();
}

void SpriteMask::cutMask() {
    kiln::Renderer& renderer = m_masked->renderer();
    // Writes alpha only; otherwise the blend function would scale the object's colour towards
    // black too.
    renderer.setColorMask(false, false, false, true);
    m_masked->visitNode(m_mask.get());
    // Restored so that later drawing writes colour again.
    renderer.setColorMask(true, true, true, true);
}

void SpriteMask::setObject(kiln::Node* object) {
    m_object = object;
}

void SpriteMask::setMask(kiln::Sprite* mask) {
    m_mask = mask;
    // This changes the sprite itself, so it also cuts wherever else it is drawn, and a replaced
    // mask keeps the function.
    if (m_mask)
        m_mask->setBlendFunc(kCutOut);
}

void SpriteMask::setMasked(kiln::RenderTexture* texture) {
    if (texture == m_masked.get())
        return;
    m_masked = texture;
}
