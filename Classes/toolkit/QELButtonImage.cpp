/*
 * Loads the sprites of an image button and builds the item from them. The shorter overloads end in
 * the four-argument imageAdd, passing an empty string for no disabled image and an empty function
 * for no callback.
 */
#include "QELButtonImage.h"

#include <utility>

#include "QELCreate.h"
#include "scene/Sprite.h"

namespace {

// An empty name gives null without asking the engine to load a file.
kiln::Sprite* optionalSprite(const std::string& file) {
    return file.empty() ? nullptr : kiln::Sprite::create(file);
}

}  // namespace

QELButtonImage* QELButtonImage::imageAdd(const std::string& normal, const std::string& selected) {
    return imageAdd(normal, selected, std::string(), kiln::MenuItem::Callback());
}

QELButtonImage* QELButtonImage::imageAdd(const std::string& normal, const std::string& selected,
                                         kiln::MenuItem::Callback callback) {
    return imageAdd(normal, selected, std::string(), std::move(callback));
}

QELButtonImage* QELButtonImage::imageAdd(const std::string& normal, const std::string& selected,
                                         const std::string& disabled) {
    return imageAdd(normal, selected, disabled, kiln::MenuItem::Callback());
}

QELButtonImage* QELButtonImage::imageAdd(const std::string& normal, const std::string& selected,
                                         const std::string& disabled,
                                         kiln::MenuItem::Callback callback) {
    // The texture cache logs a missing normal image; without it there is no button.
    kiln::Sprite* normalSprite = kiln::Sprite::create(normal);
    // Leaving here means no item is allocated and the other two images are not loaded.
    if (!normalSprite)
        return nullptr;
    // Capturing by reference and moving the callback out both work because qel::create runs this
    // lambda once, before it returns.
    return qel::create<QELButtonImage>([&](QELButtonImage& item) {
        return item.init() && item.initWithImages(normalSprite, optionalSprite(selected),
                                                  optionalSprite(disabled), std::move(callback));
    });
}

// Each channel is converted on its own, so 127.9 becomes 127.
void QELButtonImage::applyColor(float r, float g, float b) {
    setColor(kiln::Color3B{QELAlphaByte(r), QELAlphaByte(g), QELAlphaByte(b)});
}
