/*
 * Runs a painting board whose picture ends up as the texture of the plaster on the tongue. build()
 * makes the lasting nodes once; each opening goes through rebuild() for fresh plaster, mask and
 * drawing texture, then show(). Touch moves feed paint() or cut(), which stamp the brush into
 * drawingTexture or fade boardPlaster. apply() captures both, clips the capture to the plaster's
 * outline, then removes the opening's nodes and slides the board away. The flags designReset and
 * the scene's plasterCut decide what a rebuild starts from and whether there is still a design to
 * capture.
 */
#include "PlasterBoard.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "DesignSpace.h"
#include "MenuPanel.h"
#include "MenuTouchDown.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELMemoryManagement.h"
#include "QELTimer.h"
#include "SpriteMask.h"
#include "Tongue_Treatment.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "input/Touch.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"

using kiln::Vec2;

namespace {

// Where the board's lasting nodes wait while the board is closed (screen point).
constexpr Vec2 kBoardWaiting{10000, 10000};
// How far above its place a colour bottle waits (points).
constexpr float kBottleRise = 1000.0f;
// Named here because two places need it: build() creates the button with it, and putKnifeAway()
// restores it after takeKnife() has blanked the button.
const char* const kKnifeButtonImage = "BTN_Plaster_Knife.png";
// The capture of the board is cached under this key (the cache is emptied just before).
const char* const kDesignKey = "Image_Key";
const char* const kSavedDesign = "Save_Temp.png";

// Removes `node` from its parent (if it has one) and forgets the reference.
template <class T>
void removeAndForget(T*& node) {
    if (node)
        node->removeFromParent();
    // The parameter is a reference to the caller's pointer, so the field itself becomes null and a
    // second removal does nothing.
    node = nullptr;
}

}  // namespace

PlasterBoard::PlasterBoard(Tongue_Treatment& scene) : m_scene(scene) {}

void PlasterBoard::build() {
    brush = m_scene.space.image(&m_scene, "Design_Brush.png", 0, 0, -1);
    brush->applyPosition(Tongue_Treatment::kToolParking);
    brush->applyAlpha(255);
    brush->applyScale(m_scene.space.s * 0.5f);

    boardFront = m_scene.space.image(&m_scene, "BG_Plaster_Board.png", 0, 0, 13);
    boardFront->applyPosition(kBoardWaiting);

    // The loop's bound comes from the scene class while the arrays are sized by this class's own
    // kColours, so the scene's count must not exceed 10.
    for (std::size_t n = 0; n < Tongue_Treatment::kColours; ++n) {
        const std::string image = "Color" + std::to_string(n + 1) + "_Bottle.png";
        QELButtonImage* bottle = DesignSpace::button(
            image, [this](kiln::Ref* sender) { m_scene.PencilThumbAction(sender); });
        bottle->applyScale(m_scene.space.s);
        // The first bottle gets 1001, and chooseColour() subtracts 1000 to find its number. The
        // counter is not reset, so a second build() would hand out tags beyond the colour range.
        bottle->applyTag(nextColourTag);
        ++nextColourTag;
        MenuPanel* panel = MenuPanel::create(bottle);
        panel->setPosition(kBoardWaiting);
        m_scene.addChild(panel, 20);
        bottleButtons[n] = bottle;
        bottleMenus[n] = panel;
    }

    // Button and menu are returned through references, so each call fills two fields of the board.
    // The menu already has its final x and only waits at another height, which makes the later
    // slide purely vertical.
    auto boardButton = [this](const char* image, std::function<void(kiln::Ref*)> action, float x,
                              QELButtonImage*& button, MenuTouchDown*& menu) {
        button = DesignSpace::button(image, std::move(action));
        button->applyScale(m_scene.space.s);
        menu = MenuTouchDown::create(button);
        menu->setPosition(m_scene.space.point(x, Tongue_Treatment::kBoardButtonsWaitingY));
        m_scene.addChild(menu, 15);
    };
    boardButton(
        "BTN_Plaster_Eraser.png", [this](kiln::Ref* sender) { m_scene.EraserAction(sender); },
        Tongue_Treatment::kEraserPoint.x, eraserButton, eraserMenu);
    boardButton(
        kKnifeButtonImage, [this](kiln::Ref* sender) { m_scene.ScissorAction(sender); },
        Tongue_Treatment::kKnifePoint.x, knifeButton, knifeMenu);
    boardButton(
        "BTN_Plaster_Right.png", [this](kiln::Ref* sender) { m_scene.RightAction(sender); },
        Tongue_Treatment::kRightPoint.x, rightButton, rightMenu);

    knife = m_scene.space.image(&m_scene, "Plaster_Knife1.png", 0, 0, 25);
    knife->applyPosition(kBoardWaiting);
    knife->applyAction(kiln::repeatForever(
        DesignSpace::frameAnimation(0.1f, {"Plaster_Knife2.png", "Plaster_Knife1.png"})));
}

// Can be called at any stage of an opening: finishCut() may already have removed some of these
// nodes, and their null pointers are skipped.
void PlasterBoard::removeNodes() {
    removeAndForget(boardPlaster);
    removeAndForget(boardBack);
    removeAndForget(maskShape);
    removeAndForget(drawingTexture);
    removeAndForget(outlineMask);
}

void PlasterBoard::rebuild() {
    removeNodes();

    boardPlaster =
        m_scene.space.image(nullptr, kPlasterImage, Tongue_Treatment::kBoardPlasterPoint.x,
                            Tongue_Treatment::kBoardPlasterPoint.y);
    boardPlaster->applyScale(1.01f * m_scene.space.s);
    // erase() raises designReset and the next painted stroke lowers it, so a wiped board that is
    // closed and opened again without painting still starts from the plain plaster.
    if (!designReset && m_scene.tonguePlaster->getTexture()) {
        // The last design applied to the tongue.
        boardPlaster->setTexture(m_scene.tonguePlaster->getTexture());
        // An applied design comes from a render texture and is shown flipped, so the flag has to
        // travel with the texture or the design would appear upside down here.
        boardPlaster->setFlipY(m_scene.tonguePlaster->isFlipY());
    }
    m_scene.addChild(boardPlaster, 14);

    boardBack = m_scene.space.image(&m_scene, "BG_Plaster_Board.png", 384, 512);

    maskShape = m_scene.space.image(&m_scene, kPlasterImage, Tongue_Treatment::kBoardPlasterPoint.x,
                                    Tongue_Treatment::kBoardPlasterPoint.y);
    maskShape->applyScale(1.01f * m_scene.space.s);
    // The shape's texture has to be settled before outlineMask is made from it below.
    if (!designReset && m_scene.plasterTextureHolder->getTexture()) {
        maskShape->setTexture(m_scene.plasterTextureHolder->getTexture());
        maskShape->setFlipY(m_scene.plasterTextureHolder->isFlipY());
    }

    // The texture is as large as the window and centred on it, so brush positions in screen points
    // can be drawn into it without conversion.
    drawingTexture = kiln::RenderTexture::create(static_cast<int>(m_scene.winSize.width),
                                                 static_cast<int>(m_scene.winSize.height));
    // If creation fails the board still opens, but paint() then only moves the brush.
    if (drawingTexture) {
        drawingTexture->setPosition(m_scene.winSize.width * 0.5f, m_scene.winSize.height * 0.5f);
        m_scene.addChild(drawingTexture, 14);
    }

    // The board background with the plaster's outline cut out: strokes show only inside it.
    outlineMask = SpriteMask::createMaskForObject(boardBack, maskShape);
    if (outlineMask) {
        outlineMask->setAnchorPoint(Vec2(0.5f, 0.5f));
        outlineMask->mask();
        m_scene.addChild(outlineMask, 14);
    }
}

void PlasterBoard::show() {
    m_scene.setTrayEnabledForBoard(false);
    for (std::size_t n = 0; n < Tongue_Treatment::kColours; ++n) {
        const Vec2 place = m_scene.space.point(Tongue_Treatment::kBottlePoints[n]);
        bottleMenus[n]->stopAllActions();
        // Each opening starts the bottles from above their places, wherever they were left. Bottle
        // n starts to drop after 0.1·n s, so the tenth sets off at 0.9 s and lands at 1.4 s.
        bottleMenus[n]->setPosition(place + Vec2(0, kBottleRise));
        bottleMenus[n]->runAction(kiln::sequence(kiln::delayTime(0.1f * static_cast<float>(n)),
                                                 kiln::easeBackOut(kiln::moveTo(0.5f, place))));
    }
    const float delays[3] = {0.3f, 0.6f, 0.9f};
    MenuTouchDown* menus[3] = {eraserMenu, knifeMenu, rightMenu};
    const Vec2 places[3] = {Tongue_Treatment::kEraserPoint, Tongue_Treatment::kKnifePoint,
                            Tongue_Treatment::kRightPoint};
    for (int i = 0; i < 3; ++i) {
        // Cancels a slide left over from hide(), which would otherwise pull the button away while
        // this one brings it in.
        menus[i]->stopAllActions();
        menus[i]->runAction(
            kiln::sequence(kiln::delayTime(delays[i]),
                           kiln::easeBackOut(kiln::moveTo(0.5f, m_scene.space.point(places[i])))));
    }
    // hide() leaves a delayed move to the waiting point on this node. If the board is reopened
    // within that second, the move must be stopped or the front would disappear from the open
    // board.
    boardFront->stopAllActions();
    boardFront->applyPosition(m_scene.space.point(384, 512));
}

void PlasterBoard::hide() {
    m_scene.setTrayEnabledForBoard(true);
    for (std::size_t n = 0; n < Tongue_Treatment::kColours; ++n) {
        // The same point show() drops from, so the bottle returns along its own column.
        const Vec2 away =
            m_scene.space.point(Tongue_Treatment::kBottlePoints[n]) + Vec2(0, kBottleRise);
        bottleMenus[n]->stopAllActions();
        bottleMenus[n]->runAction(kiln::sequence(kiln::delayTime(0.1f * static_cast<float>(n)),
                                                 kiln::easeBackOut(kiln::moveTo(0.5f, away))));
    }
    const float delays[3] = {0.3f, 0.6f, 0.9f};
    MenuTouchDown* menus[3] = {eraserMenu, knifeMenu, rightMenu};
    const float xs[3] = {Tongue_Treatment::kEraserPoint.x, Tongue_Treatment::kKnifePoint.x,
                         Tongue_Treatment::kRightPoint.x};
    for (int i = 0; i < 3; ++i) {
        menus[i]->stopAllActions();
        menus[i]->runAction(kiln::sequence(
            kiln::delayTime(delays[i]),
            kiln::easeBackOut(kiln::moveTo(
                0.5f, m_scene.space.point(xs[i], Tongue_Treatment::kBoardButtonsWaitingY)))));
    }
    boardFront->stopAllActions();
    // The front starts to leave at 1.0 s, while the last bottle and the last button are still
    // moving until 1.4 s.
    boardFront->runAction(kiln::sequence(kiln::delayTime(1.0f), kiln::moveTo(0.1f, kBoardWaiting)));
}

void PlasterBoard::press(kiln::Node* item) {
    if (!item)
        return;
    // A repeated tap replaces the running press instead of adding a second one. The new press ends
    // at the full scale, so an interrupted one leaves no shrunken button behind.
    item->stopAllActions();
    item->runAction(kiln::sequence(kiln::scaleTo(0.1f, 0.8f * m_scene.space.s),
                                   kiln::scaleTo(0.1f, m_scene.space.s)));
}

void PlasterBoard::chooseColour(kiln::Ref* sender) {
    kiln::AudioEngine::getInstance()->playEffect(Tongue_Treatment::kButtonSound);
    auto* item = dynamic_cast<kiln::Node*>(sender);
    press(item);
    // Tag 1003 gives n = 3 and so kBrushColours[2]. A sender that is not a node gives 0, which
    // fails the range test: the brush keeps its colour, but painting is still switched on.
    const int n = item ? item->getTag() - 1000 : 0;
    if (n >= 1 && n <= static_cast<int>(Tongue_Treatment::kColours))
        brush->setColor(Tongue_Treatment::kBrushColours[static_cast<std::size_t>(n - 1)]);
    brushMode = true;
    // The blend for premultiplied colours: the brush's colour is added in full, and what lies
    // beneath is reduced by the brush's alpha.
    brush->setBlendFunc({kiln::blend::kOne, kiln::blend::kOneMinusSrcAlpha});
    brush->applyAlpha(255);
}

void PlasterBoard::paint(const kiln::Touch* touch) {
    // The test uses the brush's position from the previous move, before the new touch point is
    // applied.
    if (!Tongue_Treatment::overlaps(brush, boardPlaster) || !drawingTexture) {
        // A stroke starts with the brush parked: its first move only brings it over the board.
        brush->applyPosition(m_scene.touchPoint);
        return;
    }
    brush->applyPosition(m_scene.touchPoint);
    // From the first stroke on the board holds a design again, so the next rebuild() may start
    // from the tongue's texture.
    designReset = false;
    const Vec2 current = touch->getLocation();
    const Vec2 previous = touch->getPreviousLocation();
    drawingTexture->begin();
    const float d = current.distance(previous);
    // Moves of one point or less leave no stamp; this also keeps the division below away from
    // zero.
    if (d > 1.0f) {
        // One stamp per point of distance, so a fast move still paints a continuous line.
        for (int i = static_cast<int>(d) - 1; i >= 0; --i) {
            // With d = 4.5, i runs from 3 to 0 and f is about 0.67, 0.44, 0.22 and 0. The stamps
            // therefore go from the previous point's side towards the current one, and the last
            // leaves the brush exactly at the finger.
            const float f = static_cast<float>(i) / d;
            brush->setPosition(current + (previous - current) * f);
            drawingTexture->visitNode(brush);
        }
    }
    drawingTexture->end();
}

void PlasterBoard::erase(kiln::Ref* /*sender*/) {
    kiln::AudioEngine::getInstance()->playEffect(Tongue_Treatment::kButtonSound);
    brushMode = false;
    eraserMode = false;
    press(eraserButton);
    eraserMode = true;
    // Must be set before rebuild(), which reads it to choose the plain plaster over the tongue's
    // texture.
    designReset = true;
    // After a completed cut there is no plaster to wipe, and a rebuild would put a new visible one
    // on the board.
    if (!m_scene.plasterCut)
        rebuild();
}

void PlasterBoard::takeKnife(kiln::Ref* /*sender*/) {
    kiln::AudioEngine::getInstance()->playEffect(Tongue_Treatment::kButtonSound);
    brushMode = false;
    eraserMode = false;
    press(knifeButton);
    m_scene.loops.playOwn("Scissor.mp3");
    knifeMode = true;
    // The button goes blank while the knife picture is out under the finger.
    knifeButton->changeNormalImage(ToolTray::kBlankButton);
    knifeButton->changeSelectedImage(ToolTray::kBlankButton);
}

void PlasterBoard::cut() {
    if (!knifeMode)
        return;
    // The knife is tested where the last move left it, then follows the finger.
    if (!m_scene.plasterCut && Tongue_Treatment::overlaps(knife, boardPlaster)) {
        // Each move over the plaster takes one step off its alpha, held at 0 by the max, and the
        // first move that finds it at 0 finishes the cut. If the step were 100, alpha would go
        // 255, 155, 55, 0 and the fourth move would finish.
        if (boardPlaster->getOpacity() != 0)
            boardPlaster->applyAlpha(
                std::max(0.0f, boardPlaster->fetchAlpha() - Tongue_Treatment::kCutStep));
        else
            finishCut();
    }
    knife->applyPosition(m_scene.touchPoint);
}

void PlasterBoard::finishCut() {
    m_scene.addBurst("starsExplosion.plist", Tongue_Treatment::kBoardPlasterPoint, 20);
    removeAndForget(outlineMask);
    // Keeps cut() from coming back here, erase() from rebuilding the plaster, and apply() from
    // capturing a design.
    m_scene.plasterCut = true;
    // Hidden rather than removed, because paint() still passes this node to the overlap test.
    boardPlaster->applyHidden(true);
    m_scene.tonguePlaster->applyHidden(true);
    m_scene.stitches->applyHidden(true);
    if (QELButtonImage* button = m_scene.tray.tools[Tongue_Treatment::kPlasterTool].button) {
        button->applyEnabled(true);
        m_scene.tray.wobbleButton(Tongue_Treatment::kPlasterTool);
        button->changeNormalImage(kPlasterButtonImage);
        button->changeSelectedImage(kPlasterButtonImage);
    }
    // With the pointer null, paint() returns before drawing, so no stroke can follow the cut.
    removeAndForget(drawingTexture);
}

void PlasterBoard::apply(kiln::Ref* /*sender*/) {
    QELTimer::QELScheduleOnce(&m_scene, &Tongue_Treatment::enableButtonsLater, 1.0f);
    kiln::AudioEngine::getInstance()->playEffect(Tongue_Treatment::kButtonSound);
    // Keeps a second tap from running apply() again while the board slides away; open() also
    // switches these buttons back on.
    for (QELButtonImage* button : {rightButton, eraserButton, knifeButton})
        button->applyEnabled(false);
    brushMode = false;
    eraserMode = false;
    // A cut that was begun but not finished leaves the plaster half faded; the capture needs it
    // opaque.
    if (boardPlaster)
        boardPlaster->applyAlpha(255);

    // The capture below is cached under a fixed key, which must not find an older capture.
    QELMemoryManagement::releaseAllImageCatch();
    press(rightButton);

    kiln::RenderTexture* capture = kiln::RenderTexture::create(
        static_cast<int>(m_scene.winSize.width), static_cast<int>(m_scene.winSize.height));
    kiln::Sprite* design = nullptr;
    if (capture) {
        capture->setPosition(m_scene.winSize.width * 0.5f, m_scene.winSize.height * 0.5f);
        // After a cut drawingTexture is already gone and must not be visited, so the capture stays
        // empty.
        if (!m_scene.plasterCut) {
            capture->begin();
            capture->visitNode(boardPlaster);
            capture->visitNode(drawingTexture);
            capture->end();
        }
        kiln::TextureCache::getInstance()->removeTextureForKey(kDesignKey);
        kiln::Texture2D* texture =
            kiln::TextureCache::getInstance()->addImage(capture->newImage(), kDesignKey);
        design = kiln::Sprite::createWithTexture(texture);
        if (design) {
            // maskedSpriteWithSprite() replaces this position while it draws, so it is the
            // outline's place that selects the part of the capture to keep.
            design->setPosition(m_scene.space.point(384, 512));
            m_scene.addChild(design);
        }
    }

    // A temporary mask at the same point and with the same 1.01 enlargement as boardPlaster, so it
    // lines up with the plaster in the capture.
    QELImage* outline =
        m_scene.space.image(&m_scene, kPlasterImage, Tongue_Treatment::kBoardPlasterPoint.x,
                            Tongue_Treatment::kBoardPlasterPoint.y);
    outline->applyScale(1.01f * m_scene.space.s);

    // With the plaster cut away the tongue's plaster is hidden and keeps its old texture; only the
    // hint needs closing.
    if (m_scene.plasterCut)
        m_scene.hint.hide();
    else if (design)
        maskedSpriteWithSprite(design, outline, 0.0f, 0.0f);

    outline->removeFromParent();
    if (design)
        design->removeFromParent();
    // Has to wait until the capture is taken, since that draws boardPlaster and drawingTexture.
    removeNodes();

    hide();
    m_scene.boardOpen = false;
    m_scene.addBurst("starsExplosion.plist", Tongue_Treatment::kBoardPlasterPoint, 20);
}

void PlasterBoard::maskedSpriteWithSprite(kiln::Sprite* textureSprite, kiln::Sprite* maskSprite,
                                          float dx, float dy) {
    if (!textureSprite || !maskSprite)
        return;
    // Both places are put back before every return after they change. The blend modes stay
    // changed, which does not matter to apply(), as it discards both sprites afterwards.
    const Vec2 texturePlace = textureSprite->getPosition();
    const Vec2 maskPlace = maskSprite->getPosition();
    const kiln::Size textureSize = textureSprite->getContentSize();
    const kiln::Size maskSize = maskSprite->getContentSize();

    // Shifts the picture so that the point under the mask's centre lands in the middle of the
    // result. For a 768 x 1024 picture, a 200 x 100 mask at (300, 400) and no offset, the centre
    // goes to (184, 162), which brings picture point (300, 400) to (100, 50).
    textureSprite->setPosition(
        Vec2(textureSize.width / 2 - maskPlace.x + maskSize.width / 2 - dx,
             textureSize.height / 2 - maskPlace.y + maskSize.height / 2 + dy));
    maskSprite->setPosition(Vec2(maskSize.width / 2, maskSize.height / 2));

    kiln::RenderTexture* result = kiln::RenderTexture::create(static_cast<int>(maskSize.width),
                                                              static_cast<int>(maskSize.height));
    if (!result) {
        textureSprite->setPosition(texturePlace);
        maskSprite->setPosition(maskPlace);
        return;
    }
    // With blending off the mask's pixels are written as they are, alpha included, and the second
    // draw depends on that alpha.
    maskSprite->setBlendFunc(kiln::BlendFunc::disable());
    if (maskSprite->getTexture())
        maskSprite->getTexture()->setAliasTexParameters();
    // The picture's colours, with the alpha of the mask already in the texture.
    textureSprite->setBlendFunc({kiln::blend::kDstAlpha, kiln::blend::kZero});

    // The mask must be drawn first, because the picture is multiplied by the alpha it finds: a
    // colour of 0.8 becomes 0.4 where the mask's alpha is 0.5, and nothing remains where it is 0.
    result->begin();
    result->visitNode(maskSprite);
    result->visitNode(textureSprite);
    result->end();

    textureSprite->setPosition(texturePlace);
    maskSprite->setPosition(maskPlace);

    // A failed save is logged by the writer; the design still goes on the tongue.
    static_cast<void>(result->saveToFile(kSavedDesign));

    // rebuild() reads the texture back from this sprite, so the next opening continues from the
    // applied design.
    m_scene.tonguePlaster->setTexture(result->getTexture());
    m_scene.tonguePlaster->setFlipY(true);
}

// The board is created before it is shown, since the nodes of an opening do not exist until then.
void PlasterBoard::open() {
    kiln::AudioEngine::getInstance()->playEffect(Tongue_Treatment::kButtonSound);
    for (QELButtonImage* button : {rightButton, eraserButton, knifeButton})
        button->applyEnabled(true);
    m_scene.Create_Plaster_Veiw();
    m_scene.Show_Menu();
}

void PlasterBoard::putKnifeAway() {
    // A finger lifted without the knife in hand must not reach stopAll(), which would end loops
    // the knife did not start.
    if (!knifeMode)
        return;
    m_scene.loops.stopAll();
    knifeButton->changeNormalImage(kKnifeButtonImage);
    knifeButton->changeSelectedImage(kKnifeButtonImage);
    // cut() tests the knife where it was left, so parking it far away makes the next first move
    // only bring it to the finger, without cutting.
    knife->applyPosition(kBoardWaiting);
    knifeMode = false;
}
