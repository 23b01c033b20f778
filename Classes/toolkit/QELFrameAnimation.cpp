/*
 * Turns an array of image names into one animate action: each name is loaded through the texture
 * cache and becomes a frame covering its whole texture.
 */
#include "QELFrameAnimation.h"

#include "QELArray.h"
#include "QELString.h"
#include "base/Log.h"
#include "storage/SpriteFrame.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"

kiln::Animate* QELFrameAnimation::applyFrame(float delay, QELArray* names) {
    kiln::Animation* animation = kiln::Animation::create(delay);
    KILN_ASSERT(names != nullptr, "QELFrameAnimation: null array of names");
    // Checked again after the assertion, so a null array still yields an action when the assertion
    // does not stop the program.
    if (names) {
        for (kiln::Ref* object : *names) {
            auto* name = dynamic_cast<QELString*>(object);
            if (!name) {
                kiln::logError("QELFrameAnimation: an entry of the names is not a string");
                continue;
            }
            // The cache logs a missing or corrupt file itself.
            kiln::Texture2D* texture =
                kiln::TextureCache::getInstance()->addImage(name->getString());
            // A skipped image takes no time: three names with one bad file at delay 0.5 play for
            // 1.0 second, not 1.5.
            if (!texture)
                continue;
            const kiln::Size size = texture->getContentSize();
            animation->addSpriteFrame(kiln::SpriteFrame::create(
                texture, kiln::Rect(0.0f, 0.0f, size.width, size.height)));
        }
    }
    return kiln::Animate::create(animation);
}
