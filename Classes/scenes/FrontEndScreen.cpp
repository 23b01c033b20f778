/*
 * Window scaling, the shared background, and touch helpers for the screens derived from this
 * class. The design factors must be set first, because the background's stretch and the wobble
 * both read them.
 */
#include "FrontEndScreen.h"

#include "QELImage.h"
#include "QELScaleTo.h"
#include "QELSequence.h"
#include "director/Director.h"
#include "input/Touch.h"

void FrontEndScreen::initDesignScale() {
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    m_scaleX = win.width / 768.0f;
    m_scaleY = win.height / 1024.0f;
    // A 1536 x 1024 window gives factors 2 and 1, so the mean is 1.5.
    m_baseScale = (m_scaleX + m_scaleY) * 0.5f;
}

void FrontEndScreen::addMainBackground() {
    m_background = QELImage::imageAdd(this, "main_bg.png", 386.0f, 512.0f);
    if (m_background) {
        m_background->applyScaleX(m_scaleX);
        m_background->applyScaleY(m_scaleY);
    }
}

kiln::Vec2 FrontEndScreen::glPoint(const kiln::TouchSet& touches) {
    return kiln::Director::getInstance()->convertToGL(touches.front()->getLocationInView());
}

bool FrontEndScreen::contains(const kiln::Node* node, const kiln::Vec2& point) {
    return node && node->getBoundingBox().containsPoint(point);
}

kiln::Action* FrontEndScreen::wobble() const {
    const float b = m_baseScale;
    // Five steps of 0.1 s make 0.5 s in all; the closing null ends the argument list.
    return QELSequence::applySequence(
        QELScaleTo::applyScale(0.1f, b * 1.1f, b), QELScaleTo::applyScale(0.1f, b, b * 1.1f),
        QELScaleTo::applyScale(0.1f, b * 1.1f, b), QELScaleTo::applyScale(0.1f, b, b * 1.1f),
        QELScaleTo::applyScale(0.1f, b), nullptr);
}
