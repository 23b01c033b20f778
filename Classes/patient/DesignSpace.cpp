/*
 * Maps the 768 x 1024 design space onto the window and makes images, buttons and animations for
 * it. The factors are taken once in ofWindow, so a copy of the struct keeps them if the window
 * later changes.
 */
#include "DesignSpace.h"

#include <utility>

#include "QELActionEffects.h"
#include "QELArray.h"
#include "QELButtonImage.h"
#include "QELFrameAnimation.h"
#include "QELImage.h"
#include "QELString.h"
#include "StandInArt.h"
#include "director/Director.h"

DesignSpace DesignSpace::ofWindow() {
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    DesignSpace space;
    space.sx = win.width / 768.0f;
    space.sy = win.height / 1024.0f;
    // A 768 x 1536 window gives sx 1, sy 1.5 and s 1.25.
    space.s = (space.sx + space.sy) / 2.0f;
    return space;
}

QELImage* DesignSpace::image(kiln::Node* parent, const std::string& file, float x, float y,
                             int zOrder) const {
    QELImage* image = StandInArt::image(file);
    image->applyPosition(point(x, y));
    image->setScale(sx, sy);
    if (parent)
        parent->addChild(image, zOrder);
    return image;
}

QELButtonImage* DesignSpace::button(const std::string& file,
                                    std::function<void(kiln::Ref*)> action) {
    return StandInArt::button(file, std::move(action));
}

kiln::Animate* DesignSpace::frameAnimation(float delay, const std::vector<std::string>& names) {
    QELArray* array = nullptr;
    for (const std::string& name : names) {
        // The name is passed as an argument, not as the format, so a percent sign in it is not
        // read as a conversion.
        QELString* text = QELString::stringWithFormat("%s", name.c_str());
        if (!array)
            array = QELArray::setObjects(text);
        else
            array->setObject(text);
    }
    return QELFrameAnimation::applyFrame(delay, array);
}

void DesignSpace::jelly(kiln::Node* node) {
    QELActionEffects::QELEntryAction(node, 0.1f, 0.0f, EffectJelly);
}
