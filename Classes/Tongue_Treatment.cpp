/*
 * Runs a scene in which the player drags four tools over a patient's tongue and then decorates or
 * cuts the plaster laid on the stitches. Setup builds the nodes once; after that, tool picks and
 * touch handlers drive everything by reading and advancing one state number per tool. Touching the
 * laid plaster opens a drawing board, where moves either stamp the brush into a render texture or
 * fade the plaster with the knife. Confirming the board bakes plaster and strokes into one
 * texture, cropped to the plaster's outline, and puts it on the tongue, where the next opening of
 * the board picks it up again. The board's temporary nodes are removed and their pointers cleared
 * together, and later code relies on those nulls.
 */
#include "Tongue_Treatment.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "GoogleAnalytics.h"
#include "MenuPanel.h"
#include "MenuTouchDown.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELMemoryManagement.h"
#include "QELMoveMenu.h"
#include "QELParticle.h"
#include "QELTimer.h"
#include "SpriteMask.h"
#include "ToungeDoctorPhase5.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "demoClass.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/RenderTexture.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "storage/Texture2D.h"
#include "storage/TextureCache.h"

using kiln::Vec2;

namespace {

// Where the board's lasting nodes wait while the board is closed (screen point).
constexpr Vec2 kBoardWaiting{10000, 10000};
// Where the two texture sources wait, off screen for good (screen point).
constexpr Vec2 kSourceWaiting{10000, 100000};
// Where the spray particles wait after a release (screen point).
constexpr Vec2 kSprayParticlesWaiting{1000000, 1000000};
// How far above its place a colour bottle waits (points).
constexpr float kBottleRise = 1000.0f;

const char* const kPlasterImage = "plaster1.png";
const char* const kLaserButtonImage = "laser_btn.png";
const char* const kSprayButtonImage = "mouthspray_btn.png";
const char* const kThermometerButtonImage = "thermometer_btn.png";
const char* const kPlasterButtonImage = "plasterbtn.png";
const char* const kKnifeButtonImage = "BTN_Plaster_Knife.png";
// The capture of the board is cached under this key (the cache is emptied just before).
const char* const kDesignKey = "Image_Key";
const char* const kSavedDesign = "Save_Temp.png";

// Removes `node` from its parent (if it has one) and forgets the reference.
template <class T>
void removeAndForget(T*& node) {
    if (node)
        node->removeFromParent();
    // The null matters as much as the removal: paintOnBoard stops on a null drawingTexture after
    // finishCut has dropped it, and removing the same node twice does nothing.
    node = nullptr;
}

}  // namespace

// Fills one entry per tool with its button, hint, tray place, pick callback and a pointer to its
// state member. The nodes that each tool parks on its return do not exist yet, so buildToolSprites
// and buildTongueTargets add those lists later.
void Tongue_Treatment::defineTools() {
    rigStyle.gazeRadiusBegan = {10.0f, 10.0f, 5.0f, 8.0f};
    rigStyle.gazeRadiusMoved = {8.0f, 8.0f, 5.0f, 10.0f};
    rigStyle.char2EyeInnerRX = 483.0f;
    returnTiming = {0.75f, 0.25f, 350.0f, true};
    nextScene = &ToungeDoctorPhase5::scene;
    // The scene starts its loops itself, on the first move of the laser and of the spray.
    loopSounds.clear();

    // The tool constants index this vector directly, so it must have its full size before the
    // first entry is stored.
    tools.resize(4);
    tools[kLaserTool] = makeTool(
        kLaserButtonImage, "Pimple_Hint.png", 225.0f,
        [this](kiln::Ref* sender) { function_PimpleRemove(sender); }, &laserState);
    tools[kSprayTool] = makeTool(
        kSprayButtonImage, "Mouth_Freshner_Hint.png", 345.0f,
        [this](kiln::Ref* sender) { function_Spray(sender); }, &sprayState);
    tools[kThermometerTool] = makeTool(
        kThermometerButtonImage, "Thermometer_Hint.png", 465.0f,
        [this](kiln::Ref* sender) { function_Thermometer(sender); }, &thermometerState);
    tools[kPlasterTool] = makeTool(
        kPlasterButtonImage, "Plaster_Hint.png", 584.0f,
        [this](kiln::Ref* sender) { function_Plaster(sender); }, &plasterState);
}

// The order of the calls matters. defineTools has to size the tool table before the build steps
// write into it, tongueLayer must exist before its children and its sway, and buildToolSprites
// must precede buildTongueTargets, whose park list uses the tip and the dragged plaster.
bool Tongue_Treatment::init() {
    if (!initPatientScene())
        return false;
    GoogleAnalytics::sendScreen("Tuvrina_Tongue_Treatment");
    demoClass::QELPromotion_ShowHomeScreenPopup(false);
    setKeypadEnabled(true);
    // Create_Plaster_View_PlayArea hands out tags from here, one per bottle, and PencilThumbAction
    // subtracts 1000 to get a colour number from 1 upwards.
    nextColourTag = 1001;
    winSize = kiln::Director::getInstance()->getWinSize();
    bagFlag = 1;
    setTouchEnabled(true);
    defineTools();

    buildBackground();
    trayY = 91.0f;
    buildLayers();
    buildTongueLayer();
    buildPatient();
    buildMouth();
    buildNose();
    buildTongue();

    // The tongue sways, carrying the pimples, the stitches and the plaster.
    tongueLayer->runAction(tongueSway());
    startIdleMotion();

    buildBag();
    buildToolButtons();
    buildToolSprites();
    buildTongueTargets();
    buildNextButton(Vec2(sx, 0.8f * sy), [this](kiln::Ref* sender) { Next_Action(sender); });
    Create_Plaster_View_PlayArea();

    scheduleEyeAnimation(3.0f);
    demoClass::QELPromotion_HideMoreButton();
    buildLevelButton();
    scheduleOpenBag();
    return true;
}

// ---- Set-up --------------------------------------------------------------------------------

void Tongue_Treatment::buildMouth() {
    buildOpenMouthBack();
    buildOpenMouthFront();

    // The relax puts the throat back where the set-up placed it.
    addOpenMouthParts(kThroatPoint);
}

void Tongue_Treatment::buildTongue() {
    addTongue();
    // Texture sources of the board, never seen.
    stitchesSource = addImage(tongueLayer, "tanka1.png", 0, 0, 1);
    stitchesSource->applyPosition(kSourceWaiting);
    // Keeps the plain plaster texture at hand. Create_Plaster_Veiw gives it to maskShape, so the
    // outline is cut from the undecorated plaster even when the board shows an earlier design.
    plasterTextureHolder = addImage(tongueLayer, kPlasterImage, 0, 0, 35);
    plasterTextureHolder->applyPosition(kSourceWaiting);
    plasterTextureHolder->applyHidden(true);
}

void Tongue_Treatment::buildToolSprites() {
    // A hidden sprite that stands for the working end of the tool in hand. The move methods place
    // it at that tool's offset from the finger and test it against the targets. All four tools
    // share it, which is why it is on every park list.
    toolTip = addImage(this, "black_dot5.png", 0, 0);
    toolTip->applyPosition(kToolParking);
    toolTip->applyHidden(true);
    // The spot the thermometer must reach. The pick moves it into place and a hit parks it again.
    targetMarker = addImage(this, "black_dot5.png", 0, 0);
    targetMarker->applyPosition(kToolParking);
    targetMarker->applyHidden(true);
    laserGlow = addImage(this, "laserlight1.png", 0, 0);
    laserGlow->applyPosition(kToolParking);
    laserGlow->applyAction(
        kiln::repeatForever(frameAnimation(0.1f, {"laserlight1.png", "laserlight2.png"})));
    laser = addImage(this, "LASER.png", 0, 0);
    laser->applyPosition(kToolParking);
    buildHintBanner("green_hint.png");
    // The particle node can come back null, so each later use of it is guarded and it joins the
    // spray's park list only when it exists.
    sprayParticles = QELParticle::particleAdd(this, "MouthFreshnerParticals.plist", kToolParking.x,
                                              kToolParking.y);
    if (sprayParticles)
        sprayParticles->setScale(sx, sy);
    mouthSpray = addImage(this, "Mouth_Spary.png", 0, 0);
    mouthSpray->applyPosition(kToolParking);
    thermometerHint = addImage(this, "THERMOMETERHint.png", 0, 0);
    thermometerHint->applyPosition(kToolParking);
    thermometerHint->applyRotation(-60.0f);
    thermometer = addImage(this, "thermometer1.png", 0, 0);
    thermometer->applyPosition(kToolParking);
    thermometer->applyRotation(-60.0f);
    dragPlaster = addImage(this, kPlasterImage, 0, 0);
    dragPlaster->applyPosition(kToolParking);

    // These lists copy node pointers, so they can be filled only once the sprites above have been
    // created.
    tools[kLaserTool].parkOnReturn = {laserGlow, laser, toolTip};
    tools[kSprayTool].parkOnReturn = {mouthSpray, toolTip};
    if (sprayParticles)
        tools[kSprayTool].parkOnReturn.push_back(sprayParticles);
    tools[kThermometerTool].parkOnReturn = {thermometer, thermometerHint, toolTip};
    tools[kThermometerTool].onReturn = [this] { hideHint(); };
}

void Tongue_Treatment::buildTongueTargets() {
    for (std::size_t i = 0; i < kPimples; ++i) {
        pimples[i] = addImage(tongueLayer, "pimple.png", kPimplePoints[i].x, kPimplePoints[i].y);
        pimples[i]->applyScale(s);
    }
    stitches = addImage(tongueLayer, "tanka1.png", kStitchesPoint.x, kStitchesPoint.y);
    // This plaster is a child of the tongue layer and sways with it, while dragPlaster belongs to
    // the scene and follows the finger. movePlaster swaps one for the other when the plaster is
    // laid.
    tonguePlaster = addImage(tongueLayer, kPlasterImage, 0, 0);
    tonguePlaster->applyPosition(kToolParking);
    tools[kPlasterTool].parkOnReturn = {tonguePlaster, dragPlaster, toolTip};
}

// Takes a point on the 768 by 1024 design and scales it to the window: x = 384 on a window 1536
// wide becomes 768. If the particle cannot be created, the burst is skipped without further
// effect.
void Tongue_Treatment::addBurst(const char* plist, Vec2 at, int zOrder) {
    const Vec2 point(at.x * winSize.width / 768.0f, at.y * winSize.height / 1024.0f);
    if (QELParticle* burst = QELParticle::particleAdd(this, plist, point.x, point.y)) {
        burst->setScale(sx, sy);
        reorderChild(burst, zOrder);
    }
}

// Gives function_ButtonEnabled the signature a timer needs; RightAction schedules it one second
// after the board is confirmed.
void Tongue_Treatment::enableButtonsLater(float /*dt*/) {
    function_ButtonEnabled();
}

// ---- Picks ---------------------------------------------------------------------------------

void Tongue_Treatment::function_PimpleRemove(kiln::Ref* /*sender*/) {
    // Armed at each pick and cleared by the first moveLaser, so the loop starts once per pick
    // instead of restarting on every move.
    laserSoundPending = true;
    // The state is 1 as soon as the laser is picked, so a drag that begins anywhere moves it,
    // without first touching the laser itself.
    laserState = 1;
    beginToolPick(kLaserTool);
    // The patient squints while the laser is out (the glances of function_RandomExp are never
    // scheduled in this scene, so only the periodic blink has to stop).
    startNervousBlink(false);
    laser->applyPosition(designPoint(kLaserHome));
    laserGlow->applyPosition(designPoint(kLaserGlowPoint));
}

void Tongue_Treatment::function_Spray(kiln::Ref* /*sender*/) {
    spraySoundPending = true;
    sprayState = 1;
    beginToolPick(kSprayTool);
    mouthSpray->stopAllActions();
    placePickedTool(mouthSpray, kSprayHome);
}

void Tongue_Treatment::function_Thermometer(kiln::Ref* /*sender*/) {
    // The spray button stays off while the thermometer is out. It comes back either when the
    // thermometer is released short of its target or when the reading ends.
    if (tools[kSprayTool].button)
        tools[kSprayTool].button->applyEnabled(false);
    beginToolPick(kThermometerTool);
    // A finished reading leaves the sprite on its last frame, so each pick starts again from the
    // first.
    thermometer->imageChange("thermometer1.png");
    targetMarker->applyPosition(designPoint(kThermometerTarget));
    thermometerHint->applyPosition(designPoint(kThermometerPlace));
    thermometer->applyPosition(designPoint(kThermometerHome));
}

void Tongue_Treatment::function_Plaster(kiln::Ref* /*sender*/) {
    // The plaster's states: 1 is offered, 2 is held by the finger, 3 is laid on the stitches.
    // xtTouchesBegan moves it from 1 to 2, movePlaster from 2 to 3, and returnToolFromState puts a
    // dropped one back to 0.
    plasterState = 1;
    beginToolPick(kPlasterTool);
    dragPlaster->applyPosition(designPoint(kPlasterOffered));
}

// ---- Touches -------------------------------------------------------------------------------

void Tongue_Treatment::xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchBegan(touches);
    if (touches.empty())
        return;
    if (contains(laser, touchPoint))
        laserState = 1;
    if (contains(mouthSpray, touchPoint))
        sprayState = 1;
    // Unlike the laser and the spray, the thermometer must be touched before it follows the
    // finger. Requiring state 0 also keeps it from being grabbed during a reading, when the state
    // is 2.
    if (thermometerState == 0 && contains(thermometer, touchPoint))
        thermometerState = 1;
    if (plasterState == 1 && contains(dragPlaster, touchPoint)) {
        plasterState = 2;
        function_ButtonDisabled();
    }
    // The board opens only from a plaster that is laid, visible and uncut, and boardOpen stops a
    // second touch from rebuilding it while the player is drawing.
    if (plasterState == 3 && contains(tonguePlaster, touchPoint) && !boardOpen && !plasterCut &&
        tonguePlaster->isVisible()) {
        audio()->playEffect(kButtonSound);
        // RightAction switches these three off when the board closes, so every opening has to
        // switch them on again.
        for (QELButtonImage* button : {rightButton, eraserButton, knifeButton})
            button->applyEnabled(true);
        Create_Plaster_Veiw();
        Show_Menu();
        boardOpen = true;
    }
}

void Tongue_Treatment::xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    gazeOnTouchMoved(touches);
    if (touches.empty())
        return;
    updateReturnDuration();
    if (laserState == 1) {
        // Above the limit the laser stays where it is, and nothing else of the move runs.
        if (touchPoint.y > kLaserTopLimit * sy)
            return;
        moveLaser();
    }
    if (thermometerState == 1)
        moveThermometer();
    if (plasterState == 2)
        movePlaster();
    if (brushMode)
        paintOnBoard(touches.front());
    cutOnBoard();
    if (sprayState == 1)
        moveSpray();
}

void Tongue_Treatment::moveLaser() {
    // The laser, its glow and the tip sit at fixed offsets from the finger, scaled to the screen.
    // The tip, not the finger, decides which pimple is hit.
    laser->applyPosition(touchPoint + Vec2(-20.0f * sx, -190.0f * sy));
    laserGlow->applyPosition(touchPoint + Vec2(-80.0f * sx, 150.0f * sy));
    toolTip->applyPosition(touchPoint + Vec2(-115.0f * sx, 165.0f * sy));
    if (laserSoundPending) {
        playOwnLoop("Laser.m4a");
        laserSoundPending = false;
    }
    // A pimple's flag goes from 0 to 1 at the first contact, so its animation runs once even
    // though the tip keeps overlapping it. The final scale of 0 makes it vanish while the node
    // stays in place.
    for (std::size_t i = 0; i < kPimples; ++i) {
        if (pimpleBurst[i] == 0 && overlaps(toolTip, pimples[i])) {
            pimpleBurst[i] = 1;
            pimples[i]->applyAction(kiln::sequence(
                kiln::scaleTo(0.1f, s * 1.2f), kiln::scaleTo(0.1f, s), kiln::scaleTo(0.1f, 0.0f)));
        }
    }
    // Setting the first flag to 2 marks the reward as given. Flags 1, 1, 1 become 2, 1, 1, so this
    // test fails on the next move, and the first pimple cannot be hit again because its flag is
    // not 0.
    if (pimpleBurst[0] == 1 && pimpleBurst[1] == 1 && pimpleBurst[2] == 1) {
        pimpleBurst[0] = 2;
        addBurst("starsExplosion1.plist", kRewardPoint, 500);
        audio()->playEffect("Particle.mp3");
    }
}

void Tongue_Treatment::moveThermometer() {
    thermometer->applyPosition(touchPoint);
    toolTip->applyPosition(touchPoint + Vec2(-130.0f * sx, 70.0f * sy));
    if (!overlaps(toolTip, targetMarker))
        return;
    // State 2 ends the drag: later moves no longer shift the thermometer, and a release skips the
    // branch that would fly it home.
    thermometerState = 2;
    playOwnLoop("Thermometer.m4a");
    thermometer->applyPosition(designPoint(kThermometerPlace));
    toolTip->applyPosition(kToolParking);
    targetMarker->applyPosition(kToolParking);
    std::vector<std::string> frames;
    // Ten frames at 0.3 seconds come to 3.0 seconds, and the finishing step is scheduled at 3.2,
    // just after them.
    for (int n = 1; n <= 10; ++n)
        frames.push_back("thermometer" + std::to_string(n) + ".png");
    thermometer->applyAction(frameAnimation(0.3f, frames));
    QELTimer::QELScheduleOnce(this, &Tongue_Treatment::function_ThermometerDone, 3.2f);
}

void Tongue_Treatment::movePlaster() {
    dragPlaster->applyPosition(touchPoint);
    toolTip->applyPosition(touchPoint);
    if (!overlaps(toolTip, stitches))
        return;
    // With state 3 the release handler leaves the plaster alone, and the next touch on it can open
    // the board.
    plasterState = 3;
    tonguePlaster->applyPosition(designPoint(kTonguePlasterPoint));
    tonguePlaster->applyHidden(false);
    dragPlaster->applyPosition(kToolParking);
    if (tools[kPlasterTool].button)
        tools[kPlasterTool].button->applyEnabled(false);
    // A new plaster can follow one that was cut, so the flag has to be cleared here or the board
    // would refuse to open for it.
    plasterCut = false;
    function_ButtonDisabled();
}

void Tongue_Treatment::moveSpray() {
    mouthSpray->applyPosition(touchPoint);
    if (sprayParticles)
        sprayParticles->applyPosition(touchPoint.x, touchPoint.y + 100.0f * sy);
    if (spraySoundPending) {
        playOwnLoop("Nose Spray.m4a");
        spraySoundPending = false;
    }
}

// Sends home whatever tool is still in its dragging state. A thermometer that is reading (2) or a
// plaster that is laid (3) matches no branch and stays where it is. Each tool's branch stops its
// running actions first, so that the flight home does not compete with them.
void Tongue_Treatment::xtTouchesEnded(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) {
    gazeOnTouchEnded();
    resetEyelids();

    if (sprayState == 1) {
        stopEffectsAndOwnLoops();
        hideHint();
        mouthSpray->stopAllActions();
        if (sprayParticles)
            sprayParticles->applyPosition(kSprayParticlesWaiting);
        flyToolHome(mouthSpray, kSprayHome);
    }
    if (laserState == 1) {
        resetEyelids();
        // Puts the ordinary periodic blink back after the squint that the laser pick started.
        scheduleEyeAnimation(2.0f);
        stopEffectsAndOwnLoops();
        laserGlow->applyPosition(kToolParking);
        hideHint();
        laser->stopAllActions();
        flyToolHome(laser, kLaserHome);
    }
    if (thermometerState == 1) {
        if (tools[kSprayTool].button)
            tools[kSprayTool].button->applyEnabled(true);
        stopEffectsAndOwnLoops();
        hideHint();
        thermometerHint->applyPosition(kToolParking);
        thermometer->stopAllActions();
        flyToolHome(thermometer, kThermometerHome);
    }
    if (plasterState == 1 || plasterState == 2) {
        stopEffectsAndOwnLoops();
        hideHint();
        dragPlaster->stopAllActions();
        flyToolHome(dragPlaster, kPlasterHome);
    }
    // The knife lasts for one touch: each release parks it and restores its button picture. The
    // fading done so far stays on boardPlaster, so pressing the button again carries on with the
    // same cut.
    if (knifeMode) {
        stopEffectsAndOwnLoops();
        knifeButton->changeNormalImage(kKnifeButtonImage);
        knifeButton->changeSelectedImage(kKnifeButtonImage);
        knife->applyPosition(kBoardWaiting);
        knifeMode = false;
    }
}

// Handles the one case of a plaster in state 2: it clears the state, parks the plaster's nodes and
// returns true. Every other tool or state returns false and changes nothing.
bool Tongue_Treatment::returnToolFromState(std::size_t index, int state) {
    // A plaster taken and dragged but not laid goes back like one that was only offered.
    if (index == kPlasterTool && state == 2) {
        plasterState = 0;
        for (kiln::Node* node : tools[kPlasterTool].parkOnReturn)
            node->setPosition(kToolParking);
        return true;
    }
    return false;
}

void Tongue_Treatment::function_ThermometerDone(float /*dt*/) {
    // The timer's work applies only to a reading that is still under way; in any other state it
    // would hand out the reward and reset the tool wrongly.
    if (thermometerState != 2)
        return;
    if (tools[kSprayTool].button)
        tools[kSprayTool].button->applyEnabled(true);
    stopEffectsAndOwnLoops();
    thermometerState = 0;
    function_ButtonEnabled();
    addBurst("starsExplosion1.plist", kRewardPoint, 500);
    audio()->playEffect("Particle.mp3");
    thermometer->applyPosition(kToolParking);
    thermometerHint->applyPosition(kToolParking);
    toolTip->applyPosition(kToolParking);
    hideHint();
    restoreToolButton(kThermometerTool);
}

// ---- Drawing board -------------------------------------------------------------------------

void Tongue_Treatment::Create_Plaster_View_PlayArea() {
    // The brush serves mainly as a stamp that paintOnBoard draws into the texture. Its order of -1
    // keeps it behind the scene's nodes of order 0 and above.
    brush = addImage(this, "Design_Brush.png", 0, 0, -1);
    brush->applyPosition(kToolParking);
    brush->applyAlpha(255);
    brush->applyScale(s * 0.5f);

    boardFront = addImage(this, "BG_Plaster_Board.png", 0, 0, 13);
    boardFront->applyPosition(kBoardWaiting);

    for (std::size_t n = 0; n < kColours; ++n) {
        const std::string image = "Color" + std::to_string(n + 1) + "_Bottle.png";
        QELButtonImage* bottle =
            addButton(image, [this](kiln::Ref* sender) { PencilThumbAction(sender); });
        bottle->applyScale(s);
        bottle->applyTag(nextColourTag);
        ++nextColourTag;
        MenuPanel* panel = MenuPanel::create(bottle);
        // The panel waits at the far parking point until Show_Menu first places it above its slot.
        // Order 20 keeps the bottles in front of the board, whose parts use 13 and 14.
        panel->setPosition(kBoardWaiting);
        addChild(panel, 20);
        bottleButtons[n] = bottle;
        bottleMenus[n] = panel;
    }

    // Creates one board button with its menu and stores both through the reference arguments. The
    // menu waits at the x of its final place, so showing and hiding it is a purely vertical slide.
    auto boardButton = [this](const char* image, std::function<void(kiln::Ref*)> action, float x,
                              QELButtonImage*& button, MenuTouchDown*& menu) {
        button = addButton(image, std::move(action));
        button->applyScale(s);
        menu = MenuTouchDown::create(button);
        menu->setPosition(designPoint(x, kBoardButtonsWaitingY));
        addChild(menu, 15);
    };
    boardButton(
        "BTN_Plaster_Eraser.png", [this](kiln::Ref* sender) { EraserAction(sender); },
        kEraserPoint.x, eraserButton, eraserMenu);
    boardButton(
        kKnifeButtonImage, [this](kiln::Ref* sender) { ScissorAction(sender); }, kKnifePoint.x,
        knifeButton, knifeMenu);
    boardButton(
        "BTN_Plaster_Right.png", [this](kiln::Ref* sender) { RightAction(sender); }, kRightPoint.x,
        rightButton, rightMenu);

    knife = addImage(this, "Plaster_Knife1.png", 0, 0, 25);
    knife->applyPosition(kBoardWaiting);
    knife->applyAction(
        kiln::repeatForever(frameAnimation(0.1f, {"Plaster_Knife2.png", "Plaster_Knife1.png"})));
}

void Tongue_Treatment::removeBoardNodes() {
    removeAndForget(boardPlaster);
    removeAndForget(boardBack);
    removeAndForget(maskShape);
    removeAndForget(drawingTexture);
    removeAndForget(outlineMask);
}

// Rebuilds the temporary board nodes from scratch, both when the board opens and when the eraser
// clears it. Removing the old ones first keeps a second set from piling up. With designReset set,
// the plaster starts plain; otherwise it starts from the texture now on the tongue.
void Tongue_Treatment::Create_Plaster_Veiw() {
    removeBoardNodes();

    boardPlaster = addImage(nullptr, kPlasterImage, kBoardPlasterPoint.x, kBoardPlasterPoint.y);
    boardPlaster->applyScale(1.01f * s);
    if (!designReset && tonguePlaster->getTexture()) {
        // The last design applied to the tongue.
        boardPlaster->setTexture(tonguePlaster->getTexture());
        // The flip has to travel with the texture, because a baked design is shown with flipY set
        // on the tongue.
        boardPlaster->setFlipY(tonguePlaster->isFlipY());
    }
    // The plaster, the stroke texture and the outline mask share order 14, so the order in which
    // they are added decides the layering: strokes over the plaster, then the mask over both to
    // hide paint outside the outline.
    addChild(boardPlaster, 14);

    boardBack = addImage(this, "BG_Plaster_Board.png", 384, 512);

    maskShape = addImage(this, kPlasterImage, kBoardPlasterPoint.x, kBoardPlasterPoint.y);
    maskShape->applyScale(1.01f * s);
    if (!designReset && plasterTextureHolder->getTexture()) {
        maskShape->setTexture(plasterTextureHolder->getTexture());
        maskShape->setFlipY(plasterTextureHolder->isFlipY());
    }

    drawingTexture = kiln::RenderTexture::create(static_cast<int>(winSize.width),
                                                 static_cast<int>(winSize.height));
    if (drawingTexture) {
        drawingTexture->setPosition(winSize.width * 0.5f, winSize.height * 0.5f);
        addChild(drawingTexture, 14);
    }

    // The board background with the plaster's outline cut out: strokes show only inside it.
    outlineMask = SpriteMask::createMaskForObject(boardBack, maskShape);
    if (outlineMask) {
        outlineMask->setAnchorPoint(Vec2(0.5f, 0.5f));
        outlineMask->mask();
        addChild(outlineMask, 14);
    }
}

// Blocks the tools, the bag and the next button while the board is up, and frees them when it
// closes. The spray is switched through its button, the other three tools through their menus.
void Tongue_Treatment::setTrayEnabledForBoard(bool enabled) {
    for (QELButtonImage* button : {bagButton, bagOpenButton, bagDummyButton}) {
        if (button)
            button->applyEnabled(enabled);
    }
    for (Tool t : {kLaserTool, kThermometerTool, kPlasterTool}) {
        if (tools[t].menu)
            tools[t].menu->applyEnabled(enabled);
    }
    if (tools[kSprayTool].button)
        tools[kSprayTool].button->applyEnabled(enabled);
    if (nextButton)
        nextButton->applyEnabled(enabled);
}

void Tongue_Treatment::Show_Menu() {
    setTrayEnabledForBoard(false);
    // Bottles drop in one after another, a tenth of a second apart: the fourth (n = 3) starts at
    // 0.3 seconds and lands at 0.8. Stopping old actions and resetting the position first lets the
    // board reopen cleanly even if a previous hide is still running.
    for (std::size_t n = 0; n < kColours; ++n) {
        const Vec2 place = designPoint(kBottlePoints[n]);
        bottleMenus[n]->stopAllActions();
        bottleMenus[n]->setPosition(place + Vec2(0, kBottleRise));
        bottleMenus[n]->runAction(kiln::sequence(kiln::delayTime(0.1f * static_cast<float>(n)),
                                                 kiln::easeBackOut(kiln::moveTo(0.5f, place))));
    }
    const float delays[3] = {0.3f, 0.6f, 0.9f};
    MenuTouchDown* menus[3] = {eraserMenu, knifeMenu, rightMenu};
    const Vec2 places[3] = {kEraserPoint, kKnifePoint, kRightPoint};
    for (int i = 0; i < 3; ++i) {
        menus[i]->stopAllActions();
        menus[i]->runAction(
            kiln::sequence(kiln::delayTime(delays[i]),
                           kiln::easeBackOut(kiln::moveTo(0.5f, designPoint(places[i])))));
    }
    boardFront->stopAllActions();
    boardFront->applyPosition(designPoint(384, 512));
}

void Tongue_Treatment::Hide_Menu() {
    setTrayEnabledForBoard(true);
    for (std::size_t n = 0; n < kColours; ++n) {
        const Vec2 away = designPoint(kBottlePoints[n]) + Vec2(0, kBottleRise);
        bottleMenus[n]->stopAllActions();
        bottleMenus[n]->runAction(kiln::sequence(kiln::delayTime(0.1f * static_cast<float>(n)),
                                                 kiln::easeBackOut(kiln::moveTo(0.5f, away))));
    }
    const float delays[3] = {0.3f, 0.6f, 0.9f};
    MenuTouchDown* menus[3] = {eraserMenu, knifeMenu, rightMenu};
    const float xs[3] = {kEraserPoint.x, kKnifePoint.x, kRightPoint.x};
    for (int i = 0; i < 3; ++i) {
        menus[i]->stopAllActions();
        menus[i]->runAction(kiln::sequence(
            kiln::delayTime(delays[i]),
            kiln::easeBackOut(kiln::moveTo(0.5f, designPoint(xs[i], kBoardButtonsWaitingY)))));
    }
    boardFront->stopAllActions();
    // The front board stays for a second, covering the scene while the bottles and buttons begin
    // to leave, and then moves away.
    boardFront->runAction(kiln::sequence(kiln::delayTime(1.0f), kiln::moveTo(0.1f, kBoardWaiting)));
}

void Tongue_Treatment::pressBoardButton(kiln::Node* item) {
    if (!item)
        return;
    // Stopping the previous press first keeps quick taps from stacking. The sequence ends at scale
    // s, so the button always settles at its normal size.
    item->stopAllActions();
    item->runAction(kiln::sequence(kiln::scaleTo(0.1f, 0.8f * s), kiln::scaleTo(0.1f, s)));
}

void Tongue_Treatment::PencilThumbAction(kiln::Ref* sender) {
    audio()->playEffect(kButtonSound);
    auto* item = dynamic_cast<kiln::Node*>(sender);
    pressBoardButton(item);
    // A tag of 1001 gives 1 and picks colour index 0. A missing sender gives 0, which fails the
    // range test and keeps the previous colour, though brush mode still starts.
    const int n = item ? item->getTag() - 1000 : 0;
    if (n >= 1 && n <= static_cast<int>(kColours))
        brush->setColor(kBrushColours[static_cast<std::size_t>(n - 1)]);
    brushMode = true;
    brush->setBlendFunc({kiln::blend::kOne, kiln::blend::kOneMinusSrcAlpha});
    brush->applyAlpha(255);
}

void Tongue_Treatment::paintOnBoard(const kiln::Touch* touch) {
    if (!overlaps(brush, boardPlaster) || !drawingTexture) {
        // A stroke starts with the brush parked: its first move only brings it over the board.
        brush->applyPosition(touchPoint);
        return;
    }
    brush->applyPosition(touchPoint);
    // From the first painted stroke the board holds a design again, so the next opening starts
    // from the tongue's texture instead of the plain plaster.
    designReset = false;
    const Vec2 current = touch->getLocation();
    const Vec2 previous = touch->getPreviousLocation();
    drawingTexture->begin();
    const float d = current.distance(previous);
    // For a distance of 5.4, i runs from 4 down to 0 and f from about 0.74 to 0, so five stamps
    // run from near the previous point to the current one. Moves of one point or less add no
    // stamp.
    if (d > 1.0f) {
        // One stamp per point of distance, so a fast move still paints a continuous line.
        for (int i = static_cast<int>(d) - 1; i >= 0; --i) {
            const float f = static_cast<float>(i) / d;
            brush->setPosition(current + (previous - current) * f);
            drawingTexture->visitNode(brush);
        }
    }
    drawingTexture->end();
}

void Tongue_Treatment::EraserAction(kiln::Ref* /*sender*/) {
    audio()->playEffect(kButtonSound);
    brushMode = false;
    eraserMode = false;
    pressBoardButton(eraserButton);
    eraserMode = true;
    designReset = true;
    // Erasing means rebuilding the board with plain plaster and an empty stroke texture. Once the
    // plaster is cut there is nothing to rebuild, so only the flags change.
    if (!plasterCut)
        Create_Plaster_Veiw();
}

void Tongue_Treatment::ScissorAction(kiln::Ref* /*sender*/) {
    audio()->playEffect(kButtonSound);
    brushMode = false;
    eraserMode = false;
    pressBoardButton(knifeButton);
    playOwnLoop("Scissor.mp3");
    knifeMode = true;
    knifeButton->changeNormalImage(kBlankButton);
    knifeButton->changeSelectedImage(kBlankButton);
}

void Tongue_Treatment::cutOnBoard() {
    if (!knifeMode)
        return;
    // The knife is tested where the last move left it, then follows the finger.
    if (!plasterCut && overlaps(knife, boardPlaster)) {
        // Each move with the knife over the plaster takes one kCutStep off its alpha, clamped at
        // 0. The cut completes on the first such move that finds the opacity already at 0, not on
        // the move that brings it there.
        if (boardPlaster->getOpacity() != 0)
            boardPlaster->applyAlpha(std::max(0.0f, boardPlaster->fetchAlpha() - kCutStep));
        else
            finishCut();
    }
    knife->applyPosition(touchPoint);
}

// Marks the plaster as cut and hides it, on the board and on the tongue, along with the stitches.
// The plaster button is restored so that a new one can be picked, and dropping drawingTexture ends
// painting for the rest of this board. The board itself stays open until RightAction closes it.
void Tongue_Treatment::finishCut() {
    addBurst("starsExplosion.plist", kBoardPlasterPoint, 20);
    removeAndForget(outlineMask);
    plasterCut = true;
    boardPlaster->applyHidden(true);
    tonguePlaster->applyHidden(true);
    stitches->applyHidden(true);
    if (QELButtonImage* button = tools[kPlasterTool].button) {
        button->applyEnabled(true);
        wobbleToolButton(kPlasterTool);
        button->changeNormalImage(kPlasterButtonImage);
        button->changeSelectedImage(kPlasterButtonImage);
    }
    removeAndForget(drawingTexture);
}

void Tongue_Treatment::RightAction(kiln::Ref* /*sender*/) {
    // The buttons come back after a second, which leaves the board time to slide away.
    QELTimer::QELScheduleOnce(this, &Tongue_Treatment::enableButtonsLater, 1.0f);
    audio()->playEffect(kButtonSound);
    for (QELButtonImage* button : {rightButton, eraserButton, knifeButton})
        button->applyEnabled(false);
    brushMode = false;
    eraserMode = false;
    // An unfinished cut leaves the plaster partly faded; full alpha is restored so that the
    // capture below does not keep the fade.
    if (boardPlaster)
        boardPlaster->applyAlpha(255);

    // The capture below is cached under a fixed key, which must not find an older capture.
    QELMemoryManagement::releaseAllImageCatch();
    pressBoardButton(rightButton);

    kiln::RenderTexture* capture = kiln::RenderTexture::create(static_cast<int>(winSize.width),
                                                               static_cast<int>(winSize.height));
    kiln::Sprite* design = nullptr;
    if (capture) {
        capture->setPosition(winSize.width * 0.5f, winSize.height * 0.5f);
        // The plaster is drawn first and the strokes over it. Strokes that ran past the outline
        // are captured too, and maskedSpriteWithSprite trims them afterwards. After a completed
        // cut there is nothing to draw.
        if (!plasterCut) {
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
            design->setPosition(designPoint(384, 512));
            addChild(design);
        }
    }

    // A plain plaster at the board's position and scale, used as the cropping shape and removed
    // again a few lines below.
    QELImage* outline = addImage(this, kPlasterImage, kBoardPlasterPoint.x, kBoardPlasterPoint.y);
    outline->applyScale(1.01f * s);

    if (plasterCut)
        hideHint();
    else if (design)
        maskedSpriteWithSprite(design, outline, 0.0f, 0.0f);

    outline->removeFromParent();
    if (design)
        design->removeFromParent();
    // Runs after the capture, which still needs boardPlaster and drawingTexture.
    removeBoardNodes();

    Hide_Menu();
    boardOpen = false;
    addBurst("starsExplosion.plist", kBoardPlasterPoint, 20);
}

// Crops textureSprite to the shape of maskSprite and puts the result on the tongue plaster. Both
// sprites are moved for the rendering and put back afterwards, also when the render texture cannot
// be created; a null sprite ends the call with the tongue unchanged.
void Tongue_Treatment::maskedSpriteWithSprite(kiln::Sprite* textureSprite, kiln::Sprite* maskSprite,
                                              float dx, float dy) {
    if (!textureSprite || !maskSprite)
        return;
    const Vec2 texturePlace = textureSprite->getPosition();
    const Vec2 maskPlace = maskSprite->getPosition();
    const kiln::Size textureSize = textureSprite->getContentSize();
    const kiln::Size maskSize = maskSprite->getContentSize();

    // Shifts the picture so that the mask's centre falls on the centre of the small result. With a
    // picture 768 wide, a mask 200 wide centred at x = 300 and dx = 0, x becomes 384 - 300 + 100 =
    // 184; the picture's left edge is then at -200, and its point 300 lands at 100, the middle of
    // the result.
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
    // With blending off, the mask's own alpha is written to the target unchanged, ready to be read
    // by the next draw.
    maskSprite->setBlendFunc(kiln::BlendFunc::disable());
    if (maskSprite->getTexture())
        maskSprite->getTexture()->setAliasTexParameters();
    // The picture's colours, with the alpha of the mask already in the texture.
    textureSprite->setBlendFunc({kiln::blend::kDstAlpha, kiln::blend::kZero});

    // The mask must be drawn first, because the picture's colours are multiplied by the alpha
    // already in the target: where it is 0 nothing remains, where it is 1 the picture is kept
    // whole. The mask's own colours are multiplied by zero and disappear.
    result->begin();
    result->visitNode(maskSprite);
    result->visitNode(textureSprite);
    result->end();

    textureSprite->setPosition(texturePlace);
    maskSprite->setPosition(maskPlace);

    // A failed save is logged by the writer; the design still goes on the tongue.
    static_cast<void>(result->saveToFile(kSavedDesign));

    tonguePlaster->setTexture(result->getTexture());
    // The texture comes from a render target and needs a vertical flip to stand upright.
    // Create_Plaster_Veiw copies this flag when it shows the design on the board again.
    tonguePlaster->setFlipY(true);
}
