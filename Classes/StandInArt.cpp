/*
 * Tries the real asset first and falls back to an empty node of the same base type, so callers can
 * place and animate the result without a null test. The fallback classes are private to this code
 * and build themselves without a file name.
 */
#include "StandInArt.h"

#include <utility>

#include "QELButtonImage.h"
#include "QELImage.h"
#include "scene/Sprite.h"

namespace {

class MissingImage final : public QELImage {
public:
    static QELImage* make() {
        auto* image = new MissingImage();
        image->init();
        image->autorelease();
        return image;
    }
};

class MissingButton final : public QELButtonImage {
public:
    static QELButtonImage* make(kiln::MenuItem::Callback callback) {
        auto* button = new MissingButton();
        button->initWithImages(kiln::Sprite::create(), nullptr, nullptr, std::move(callback));
        button->autorelease();
        return button;
    }
};

}  // namespace

QELImage* StandInArt::image(const std::string& file) {
    QELImage* image = QELImage::imageAdd(file);
    return image ? image : MissingImage::make();
}

QELButtonImage* StandInArt::button(const std::string& file,
                                   std::function<void(kiln::Ref*)> action) {
    // Passed without std::move, since the fallback still needs the action when this yields null.
    QELButtonImage* button = QELButtonImage::imageAdd(file, file, action);
    return button ? button : MissingButton::make(std::move(action));
}
