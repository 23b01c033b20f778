/*
 * Creates sprites from files, sprite frames or cached frame names, and changes their texture or
 * tint. The overloads that take a parent load through the single-argument imageAdd and add the
 * sprite only once it exists, so a failed load leaves the parent untouched. The lookup by name
 * ends in imageAddWithSpriteFrame, so both frame creators share one initialisation.
 */
#include "QELImage.h"

#include <cstdio>

#include "QELCreate.h"
#include "base/Log.h"
#include "storage/SpriteFrame.h"
#include "storage/SpriteFrameCache.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"

QELImage* QELImage::imageAdd(kiln::Node* parent, const std::string& file, float x, float y) {
    QELImage* image = imageAdd(file);
    if (!image)
        return nullptr;
    image->setPosition(kiln::Vec2(x, y));
    if (parent)
        parent->addChild(image);
    return image;
}

QELImage* QELImage::imageAdd(kiln::Node* parent, const std::string& file) {
    QELImage* image = imageAdd(file);
    if (image && parent)
        parent->addChild(image);
    return image;
}

QELImage* QELImage::imageAdd(const std::string& file) {
    // The cache logs a missing or corrupt file; nothing is created for it.
    kiln::Texture2D* texture = kiln::TextureCache::getInstance()->addImage(file);
    if (!texture)
        return nullptr;
    const kiln::Size size = texture->getContentSize();
    // Covers the full texture from its origin: a 64 x 32 texture gives (0, 0, 64, 32).
    const kiln::Rect whole(0.0f, 0.0f, size.width, size.height);
    return qel::create<QELImage>(
        [&](QELImage& image) { return image.initWithTexture(texture, whole, false); });
}

QELImage* QELImage::imageAddWithSpriteFrame(kiln::SpriteFrame* frame) {
    if (!frame)
        return nullptr;
    return qel::create<QELImage>([&](QELImage& image) { return image.initWithSpriteFrame(frame); });
}

QELImage* QELImage::imageAddWithSpriteFrameName(const std::string& name) {
    kiln::SpriteFrame* frame = kiln::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!frame) {
        char message[256];
        // snprintf cuts the text to 255 characters plus the terminator, so a very long name is
        // shortened in the message.
        std::snprintf(message, sizeof(message), "Invalid spriteFrameName: %s", name.c_str());
        KILN_ASSERT(frame != nullptr, message);
        return nullptr;
    }
    return imageAddWithSpriteFrame(frame);
}

void QELImage::imageChange(const std::string& file) {
    // Keeping the old texture on a bad file shows the old picture instead of a blank quad.
    if (kiln::Texture2D* texture = kiln::TextureCache::getInstance()->addImage(file))
        setTexture(texture);
}

// The casts wrap rather than clamp: 256 becomes 0 and -1 becomes 255.
void QELImage::applyColor(int r, int g, int b) {
    setColor(kiln::Color3B{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                           static_cast<std::uint8_t>(b)});
}
