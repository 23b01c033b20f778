/*
 * Animates one image's vertical scale; build comes first, as show and hide need its banner and
 * stored design space.
 */
#include "HintBoard.h"

#include "QELImage.h"
#include "actions/Actions.h"

void HintBoard::build(kiln::Node* scene, const DesignSpace& space, const std::string& image) {
    m_space = space;
    banner = space.image(scene, image, 679, 293);
    banner->applyAnchorPoint(0.5f, 1.0f);
    banner->setScale(space.sx, 0.0f);
}

void HintBoard::show(const std::string& image) {
    if (!banner)
        return;
    // Ends an unfinished fold, which would otherwise keep scaling the board against the drop-in.
    banner->stopAllActions();
    banner->applyAction(kiln::easeBackOut(kiln::scaleTo(2.0f, m_space.s, m_space.s)));
    banner->imageChange(image);
}

void HintBoard::hide() {
    if (!banner)
        return;
    banner->stopAllActions();
    banner->applyAction(kiln::easeBackIn(kiln::scaleTo(2.0f, m_space.s, 0.0f)));
}
