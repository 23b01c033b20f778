/*
 * Tries the normal loader first and falls back to an empty node of the same base type, so callers
 * handle both results alike.
 */
#include "StandInArt.h"

#include <utility>

#include "QELButtonImage.h"
#include "QELCreate.h"
#include "QELImage.h"
#include "scene/Sprite.h"

namespace {

// Derives from QELImage so that the fallback can be returned through the same pointer type.
class MissingImage final : public QELImage {
public:
    static QELImage* make() {
        // A bare sprite cannot fail to initialise; the stand-in is whatever init made.
        return qel::create<MissingImage>([](MissingImage& image) {
            // The result of init is ignored and true returned, so a failed init does not make the
            // lambda report failure.
            image.init();
            return true;
        });
    }
};

class MissingButton final : public QELButtonImage {
public:
    static QELButtonImage* make(kiln::MenuItem::Callback callback) {
        return qel::create<MissingButton>([&](MissingButton& button) {
            // Has a bare sprite as its first image and null for the others, but keeps the
            // callback.
            button.initWithImages(kiln::Sprite::create(), nullptr, nullptr, std::move(callback));
            return true;
        });
    }
};

}  // namespace

QELImage* StandInArt::image(const std::string& file) {
    QELImage* image = QELImage::imageAdd(file);
    return image ? image : MissingImage::make();
}

QELButtonImage* StandInArt::button(const std::string& file,
                                   std::function<void(kiln::Ref*)> action) {
    // `action` is not moved here, because the fallback below still needs it if loading fails.
    QELButtonImage* button = QELButtonImage::imageAdd(file, file, action);
    return button ? button : MissingButton::make(std::move(action));
}
