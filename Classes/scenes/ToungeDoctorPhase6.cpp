/*
 * Runs the feeding scene, where drinks recolour the tongue and dishes are eaten. A drink passes
 * from LiquidThumbAction through the touch-move handler, which starts the pour, to
 * Show_All_Bottle, which finishes it; bottleHeld, drinkPoured and currentBottle carry its progress
 * between these calls. A dish passes from Show_Food_Menu to FoodThumbAction, which starts the
 * eating animation and closes the menu. The two paths lock each other out by disabling the other's
 * buttons while one is busy. Node creation must follow defineScene, because the tag counters and
 * the window size are set there.
 */
#include "ToungeDoctorPhase6.h"

#include <cmath>
#include <string>
#include <vector>

#include "MenuPanel.h"
#include "MenuTouchDown.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELParticle.h"
#include "QELTimer.h"
#include "actions/Actions.h"
#include "actions/Animate.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "base/Random.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/Scene.h"

using kiln::Vec2;

namespace {

// Rest points of the ear shadows in design points, which are also the centres of the circles they
// lean on.
constexpr Vec2 kEarShadowR{576, 491};
constexpr Vec2 kEarShadowL{183, 491};
constexpr Vec2 kTongueParticlesPoint{296, 340};
constexpr Vec2 kFoodParticlesPoint{366, 363};
// The dish's way into the mouth, 0.5 s per leg.
constexpr Vec2 kEatingPath[] = {{222, 307}, {276, 374}, {313, 394}, {351, 401}, {394, 393}};

// A null item or one that is not a node gives 0, which both thumb handlers then refuse as out of
// range: 0 - 1000 is below 1.
int tagOf(kiln::Ref* item) {
    const auto* node = dynamic_cast<kiln::Node*>(item);
    return node ? node->getTag() : 0;
}

}  // namespace

ToungeDoctorPhase6::ToungeDoctorPhase6() = default;

void ToungeDoctorPhase6::defineScene() {
    screenName = "Tuvrina_ToungeDoctorPhase6";
    sceneId = SceneId::Feeding;
    rig.style.gazeRadiusBegan = {10.0f, 10.0f, 5.0f, 8.0f};
    rig.style.gazeRadiusMoved = {8.0f, 10.0f, 5.0f, 10.0f};
    rig.style.gazeCentresMoved[1][0] = Vec2(284, 604);
    rig.style.char2EyeInnerRX = 483.0f;
    rig.style.eyeOutlinesParked = true;
    // The handlers turn a tag back into a number by subtracting 1000 or 2000, so the counters must
    // start at 1001 and 2001 before any button is made.
    nextBottleTag = kFirstBottleTag;
    nextFoodTag = kFirstFoodTag;
    winSize = kiln::Director::getInstance()->getWinSize();
}

void ToungeDoctorPhase6::buildRig() {
    // Its own rig: the hint board hangs under the layers, and the nose comes with the mouth.
    rig.buildBackground(Vec2(384, 512));
    hintBoard = space.image(this, "braces_hint.png", -93, 245, 100);
    rig.buildLayers();
    rig.buildTongueLayer();
    rig.buildPatient();
    buildMouth();
    // The body and tongue layers never move here; the face starts its bob after the first
    // touch ends.
    rig.addTongue();
}

void ToungeDoctorPhase6::buildSceneParts() {
    Injury_Button_Create();
}

void ToungeDoctorPhase6::buildMouth() {
    // The uvula stands at the tongue root's point here.
    rig.buildOpenMouthBack(PatientRig::kTongueBackPoint);
    rig.buildOpenMouthFront();
    rig.buildNose();

    // The relax puts the throat back where the set-up placed it; the small tongue only goes
    // back.
    rig.addOpenMouthParts(PatientRig::kThroatPoint);
    rig.addMouthPart(rig.smallTongue, false, std::nullopt, PatientRig::kTongueBackPoint);
}

// Squashes x and y in turn over five steps of 0.15 s, 0.75 s in all. The last step brings both
// axes back to space.s, so repeated runs leave no distortion. Each call builds a new action, so
// the open bottle and the food button never share one.
kiln::ActionInterval* ToungeDoctorPhase6::wobble() const {
    return kiln::sequence(kiln::scaleTo(0.15f, 0.8f * space.s, space.s),
                          kiln::scaleTo(0.15f, space.s, 0.8f * space.s),
                          kiln::scaleTo(0.15f, 0.8f * space.s, space.s),
                          kiln::scaleTo(0.15f, space.s, 0.8f * space.s),
                          kiln::scaleTo(0.15f, space.s, space.s));
}

// Builds the plate, the bottles, the pour's images and the food button, and ends with the food
// menu, which takes its starting point from the food button.
void ToungeDoctorPhase6::Injury_Button_Create() {
    plate = space.image(this, "Plate.png", 384, 100, 15);

    for (int n = 1; n <= kBottles; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        const std::string image = "bottle" + std::to_string(n) + ".png";
        QELButtonImage* button =
            DesignSpace::button(image, [this](kiln::Ref* item) { LiquidThumbAction(item); });
        button->applyScale(0.7f * space.s);
        // Bottle 3 gets tag 1003. The counter moves on before the menu is checked, so a bottle
        // whose menu fails does not shift the tags of the later ones.
        button->applyTag(nextBottleTag);
        ++nextBottleTag;
        MenuTouchDown* menu = MenuTouchDown::create(static_cast<kiln::MenuItem*>(button));
        if (!menu) {
            kiln::logError("ToungeDoctorPhase6: bottle menu %d could not be made", n);
            // The array slots of this bottle stay null, which is why the loops over the bottles
            // test each pointer.
            continue;
        }
        const Vec2 rest = kBottleRest[i];
        // The start is the rest point mirrored below the bottom edge: a bottle resting at y 190
        // starts at y -190.
        menu->setPosition(space.point(rest.x, -rest.y));
        menu->setVisible(false);
        addChild(menu, 20);
        // The menu makes the flight, not the button inside it. Bottle 7 has no delay and lands
        // after 1.0 s; bottle 6 waits 1.8 s and lands last, at 2.8 s.
        menu->runAction(kiln::sequence(kiln::delayTime(kBottleDelay[i]), kiln::show(),
                                       kiln::easeBackOut(kiln::moveTo(1.0f, space.point(rest)))));
        bottleButtons[i] = button;
        bottleMenus[i] = menu;
    }

    // Marks the spot the held bottle must touch to pour. It is shown when a bottle is picked and
    // hidden again when the pour starts or the finger lifts.
    pourTarget = space.image(this, "Bottle_Hint.png", kPourPoint.x, kPourPoint.y, 30);
    pourTarget->applyHidden(true);
    openBottle = space.image(this, "bottle1open.png", 0, 0, 30);
    openBottle->applyPosition(kOpenBottleParking);
    liquidStream = space.image(this, "Liquid0_Anim.png", 325, 423, 30);
    std::vector<std::string> frames;
    // The two loops give frames 0 to 13 and then 13 to 0, so frame 13 is held for two steps. 28
    // frames of 0.1 s last 2.8 s, and the pour's timing in xtTouchesMoved builds on that.
    for (int f = 0; f <= 13; ++f)
        frames.push_back("Liquid" + std::to_string(f) + "_Anim.png");
    for (int f = 13; f >= 0; --f)
        frames.push_back("Liquid" + std::to_string(f) + "_Anim.png");
    m_liquidAnimation = DesignSpace::frameAnimation(0.1f, frames);

    foodButton =
        DesignSpace::button("Food_Btn.png", [this](kiln::Ref* sender) { FoodBtnAction(sender); });
    foodButton->applyScale(space.s);
    // The start x of 1500 lies well to the right of the 768-point design width, so the button
    // flies in from outside the screen.
    foodMenu = QELButton::btnAdd(foodButton, this, kFoodButtonStart.x * space.sx,
                                 kFoodButtonStart.y * space.sy);
    reorderChild(foodMenu, 20);
    foodMenu->applyHidden(true);
    // With its 2.1 s delay the button sets off after the last bottle has started and lands at 3.1
    // s.
    foodMenu->runAction(
        kiln::sequence(kiln::delayTime(2.1f), kiln::show(),
                       kiln::easeBackOut(kiln::moveTo(1.0f, space.point(kFoodButtonRest)))));
    foodPauseBefore = 2 + static_cast<int>(kiln::Random::next32() % 3);
    foodPauseAfter = 2 + static_cast<int>(kiln::Random::next32() % 3);
    // The wobble runs on the button while the fly-in runs on its menu, so the two do not disturb
    // each other. One round lasts both pauses plus 0.75 s: pauses of 2 and 4 s give 6.75 s.
    foodButton->runAction(kiln::repeatForever(
        kiln::sequence(kiln::delayTime(static_cast<float>(foodPauseBefore)), wobble(),
                       kiln::delayTime(static_cast<float>(foodPauseAfter)))));

    Create_Food_Menu();
}

void ToungeDoctorPhase6::Create_Food_Menu() {
    eatingFood = space.image(this, "Food1_Eating.png", 145, 294, 50);
    eatingFood->applyHidden(true);

    // Particle systems are placed in window coordinates, so the design point is scaled by the
    // window size here: in a window 1536 wide, x 366 becomes 732.
    const Vec2 particles(winSize.width * kFoodParticlesPoint.x / 768.0f,
                         winSize.height * kFoodParticlesPoint.y / 1024.0f);
    auto addParticles = [this, particles](const char* file) {
        QELParticle* system = QELParticle::particleAdd(this, file, particles.x, particles.y);
        // A system that could not be made is kept as null, and FoodThumbAction then shows the dish
        // without particles.
        if (system) {
            system->setScale(space.sx, space.sy);
            reorderChild(system, 50);
            system->applyHidden(true);
        }
        return system;
    };
    fireParticles = addParticles("Fire_Particals.plist");
    normalParticles = addParticles("Normal_Particals.plist");

    // The pop-up parts wait at the food button, scaled to zero, until Show_Food_Menu moves and
    // enlarges them.
    const Vec2 at = foodMenu ? foodMenu->getPosition() : space.point(kFoodButtonStart);
    auto popUpPart = [this, at](const char* file) {
        QELImage* part = space.image(this, file, 0, 0, 60);
        part->applyPosition(at);
        part->applyScale(0.0f);
        return part;
    };
    popUpBg = popUpPart("PopUp_Bg.png");
    popUp = popUpPart("PopUp.png");
    popUpClose = popUpPart("PopUpClose.png");

    for (int n = 1; n <= kDishes; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        QELButtonImage* button =
            DesignSpace::button("Food" + std::to_string(n) + "_Thumb.png",
                                [this](kiln::Ref* item) { FoodThumbAction(item); });
        // The panels stand at their final points from the start; opening and closing the menu
        // scales just the buttons in them.
        button->applyScale(0.0f);
        button->applyTag(nextFoodTag);
        ++nextFoodTag;
        MenuPanel* panel = MenuPanel::create(static_cast<kiln::MenuItem*>(button));
        if (!panel) {
            kiln::logError("ToungeDoctorPhase6: food panel %d could not be made", n);
            continue;
        }
        panel->setPosition(space.point(kFoodPoints[i]));
        // Order 65 puts the dishes above the pop-up images at 60, which in turn cover the eating
        // sprite at 50.
        addChild(panel, 65);
        foodButtons[i] = button;
        foodPanels[i] = panel;
    }
}

// ---- Drinks --------------------------------------------------------------------------------

void ToungeDoctorPhase6::setBottlesEnabled(bool enabled) {
    for (QELButtonImage* button : bottleButtons) {
        if (button)
            button->applyEnabled(enabled);
    }
}

// Picks the bottle whose button was touched: hides the button, puts the open bottle in its place
// and marks it as held, so that the same touch can drag it.
void ToungeDoctorPhase6::LiquidThumbAction(kiln::Ref* item) {
    // This must come before the new pick is recorded, since it shows the hidden buttons again and
    // clears bottleHeld. It also stops a previous bottle still flying home, whose closing callback
    // would otherwise park the newly picked one.
    Show_All_Bottle();
    audio()->playEffect(kClickSound);
    // Tag 1004 gives bottle 4 at index 3; 1008 gives 8 and is refused.
    const int n = tagOf(item) - 1000;
    if (n < 1 || n > kBottles) {
        kiln::logWarn("ToungeDoctorPhase6: no bottle has the tag %d", n + 1000);
        return;
    }
    const auto i = static_cast<std::size_t>(n - 1);
    currentBottle = n;
    if (bottleButtons[i])
        bottleButtons[i]->applyHidden(true);

    // The menu's present position is used rather than the rest point, so a bottle caught during
    // its fly-in opens where it is seen.
    const Vec2 home = bottleMenus[i] ? bottleMenus[i]->getPosition() : space.point(kBottleRest[i]);
    openBottle->applyPosition(home);
    openBottle->imageChange("bottle" + std::to_string(n) + "open.png");
    openBottle->applyAction(wobble());

    bottleHome = home;
    pourTarget->applyHidden(false);
    bottleHeld = true;

    // The stream is one shared set of frames, tinted here for the picked drink before the pour can
    // begin.
    const Rgb colour = kLiquidColours[i];
    liquidStream->applyColor(colour.r, colour.g, colour.b);
}

// Serves both ends of a pick. After a pour of bottle 3, currentBottle is 3, bottleHeld is false
// and drinkPoured is true, so the tongue changes to tongue3.png. After a bottle was merely let go,
// drinkPoured is still false and just the clean-up below runs.
void ToungeDoctorPhase6::Show_All_Bottle() {
    if (currentBottle >= 1 && currentBottle <= kBottles && !bottleHeld && drinkPoured) {
        // Undoes the locks set when the pour began.
        if (foodMenu)
            foodMenu->applyEnabled(true);
        setBottlesEnabled(true);
        audio()->playEffect("ToungeChange.m4a");
        const Vec2 at(winSize.width * kTongueParticlesPoint.x / 768.0f,
                      winSize.height * kTongueParticlesPoint.y / 1024.0f);
        if (QELParticle* burst =
                QELParticle::particleAdd(this, "TongueChangeParticals.plist", at.x, at.y)) {
            burst->setScale(space.sx, space.sy);
            reorderChild(burst, 50);
        }
        audio()->playEffect("Particle.mp3");
        rig.tongue->imageChange("tongue" + std::to_string(currentBottle) + ".png");
        // Cleared after the image name was built from it. With both values reset, the next call
        // cannot change the tongue a second time for the same drink.
        currentBottle = 0;
        drinkPoured = false;
    }
    // The pour's bottle animation runs 0.2 s past the tongue change; its last move would
    // carry the parked bottle back onto the plate, so it ends here.
    openBottle->stopAllActions();
    openBottle->applyPosition(kOpenBottleParking);
    for (QELButtonImage* button : bottleButtons) {
        if (button)
            button->applyHidden(false);
    }
    bottleHeld = false;
}

// ---- Food ----------------------------------------------------------------------------------

void ToungeDoctorPhase6::FoodBtnAction(kiln::Ref* /*sender*/) {
    audio()->playEffect(kClickSound);
    Show_Food_Menu();
}

// Opens the menu in two stages: the pop-up takes 1.0 s to arrive and settle, then the dishes grow
// in 0.4 s. Bottles and food button are disabled first, so no drink can be picked behind the menu.
void ToungeDoctorPhase6::Show_Food_Menu() {
    setBottlesEnabled(false);
    if (foodButton)
        foodButton->applyEnabled(false);
    const Vec2 centre = space.point(kPopUpPoint);
    auto popIn = [this](kiln::Node* part, Vec2 to) {
        // The move and the scaling run side by side: the part reaches its place after 0.5 s at 1.2
        // times its size and shrinks to normal in the next 0.5 s.
        part->runAction(kiln::moveTo(0.5f, to));
        part->runAction(kiln::sequence(kiln::scaleTo(0.5f, 1.2f * space.s),
                                       kiln::scaleTo(0.5f, space.sx, space.sy)));
    };
    popIn(popUpBg, centre);
    popIn(popUp, centre);
    popIn(popUpClose, space.point(kPopUpClosePoint));
    for (QELButtonImage* button : foodButtons) {
        if (!button)
            continue;
        button->applyEnabled(true);
        button->runAction(kiln::sequence(kiln::delayTime(1.0f), kiln::scaleTo(0.2f, 1.1f * space.s),
                                         kiln::scaleTo(0.2f, space.sx, space.sy)));
    }
}

// Closes the menu for both a chosen dish and a touch on the close image, and gives the bottles and
// the food button back.
void ToungeDoctorPhase6::Hide_Food_Menu() {
    setBottlesEnabled(true);
    if (foodButton)
        foodButton->applyEnabled(true);
    const Vec2 home = foodMenu ? foodMenu->getPosition() : space.point(kFoodButtonRest);
    for (kiln::Node* part : {static_cast<kiln::Node*>(popUpBg), static_cast<kiln::Node*>(popUp),
                             static_cast<kiln::Node*>(popUpClose)}) {
        part->runAction(kiln::scaleTo(0.5f, 0.0f));
        part->runAction(kiln::moveTo(0.5f, home));
    }
    for (QELButtonImage* button : foodButtons) {
        if (!button)
            continue;
        // Disabled at once, so a dish cannot be chosen again during the 0.2 s it takes to shrink.
        button->applyEnabled(false);
        button->runAction(kiln::scaleTo(0.2f, 0.0f));
    }
}

// Starts the dish's timeline: five path legs bring it into the mouth by 2.5 s, the shrinking ends
// at 2.8 s, and the particles show from 3.0 to 5.0 s.
void ToungeDoctorPhase6::FoodThumbAction(kiln::Ref* item) {
    audio()->playEffect(kClickSound);
    // Tag 2005 gives dish 5; 2010 gives 10 and is refused.
    const int n = tagOf(item) - 2000;
    if (n < 1 || n > kDishes) {
        kiln::logWarn("ToungeDoctorPhase6: no dish has the tag %d", n + 2000);
        return;
    }
    // A new dish restarts the eating sprite (and its particles) from the beginning.
    eatingFood->stopAllActions();
    eatingFood->imageChange("Food" + std::to_string(n) + "_Eating.png");
    eatingFood->applyHidden(false);
    // The previous dish ended at scale zero, so without this reset the next one would be
    // invisible.
    eatingFood->setScale(space.sx, space.sy);
    eatingFood->applyPosition(space.point(kEatingStart));

    // Dish 1 has the fire particles; dishes 2 to 9 share the normal ones.
    if (QELParticle* particles = n == 1 ? fireParticles : normalParticles) {
        particles->stopAllActions();
        particles->runAction(kiln::sequence(kiln::delayTime(3.0f), kiln::show(),
                                            kiln::delayTime(2.0f), kiln::hide()));
    }

    // Runs in parallel with the path and outlasts it by 0.3 s, so the dish vanishes inside the
    // mouth.
    eatingFood->runAction(kiln::scaleTo(2.8f, 0.0f));
    eatingFood->runAction(kiln::sequence(kiln::moveTo(0.5f, space.point(kEatingPath[0])),
                                         kiln::moveTo(0.5f, space.point(kEatingPath[1])),
                                         kiln::moveTo(0.5f, space.point(kEatingPath[2])),
                                         kiln::moveTo(0.5f, space.point(kEatingPath[3])),
                                         kiln::moveTo(0.5f, space.point(kEatingPath[4])),
                                         kiln::callFunc([this] { Eat_Sound(); })));

    Hide_Food_Menu();
}

// Called at the end of the path, 2.5 s after the choice; the half second added here puts the burp
// at 3.0 s, together with the particles.
void ToungeDoctorPhase6::Eat_Sound() {
    audio()->playEffect("Eat.m4a");
    QELTimer::QELScheduleOnce(this, &ToungeDoctorPhase6::Belch_Sound, 0.5f);
}

void ToungeDoctorPhase6::Belch_Sound(float /*dt*/) {
    audio()->playEffect("Belch.m4a");
}

// ---- Touches -------------------------------------------------------------------------------

void ToungeDoctorPhase6::xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    if (touches.empty())
        return;
    gazeOnTouchBegan(touches);
    // While the menu is closed this image is scaled to zero, so its box has no area to hit.
    if (popUpClose && popUpClose->getBoundingBox().containsPoint(touchPoint)) {
        audio()->playEffect(kClickSound);
        Hide_Food_Menu();
    }
}

void ToungeDoctorPhase6::xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* /*event*/) {
    if (touches.empty())
        return;
    gazeOnTouchMoved(touches);
    // The ear shadows lean toward the finger on a small circle around their rest, as the
    // pupils do.
    auto lean = [this](kiln::Node* shadow, Vec2 restDesign) {
        if (!shadow)
            return;
        // The angle is taken from the rest point, not from the shadow's present position, so the
        // offset never adds up over many moves.
        const Vec2 centre = space.point(restDesign);
        // atan2 gives radians and 57.29578 turns them into degrees. A finger straight above the
        // ear gives 1.5708, so 90 + 90 = 180 is passed on.
        const float theta = std::atan2(touchPoint.y - centre.y, touchPoint.x - centre.x);
        shadow->setPosition(RotateAroundPt(centre, 90.0f + theta * 57.29578f, 3.0f * space.sy));
    };
    lean(rig.earShadowR, kEarShadowR);
    lean(rig.earShadowL, kEarShadowL);

    if (!bottleHeld)
        return;
    openBottle->applyPosition(touchPoint);
    if (!overlaps(openBottle, pourTarget))
        return;
    // Food and bottles stay locked until Show_All_Bottle runs at the end of the stream, so nothing
    // else can be picked during the pour.
    if (foodMenu)
        foodMenu->applyEnabled(false);
    setBottlesEnabled(false);
    drinkPoured = true;
    pourTarget->applyHidden(true);
    // Later moves of the same touch now return early, so the pour starts once and the bottle no
    // longer follows the finger.
    bottleHeld = false;
    // The bottle needs 0.5 s to reach the mouth and 0.5 s to tilt, stays tilted for 3.0 s, then
    // turns upright and goes home, 5.0 s in all.
    openBottle->runAction(kiln::sequence(
        kiln::moveTo(0.5f, space.point(kPourPoint)), kiln::rotateTo(0.5f, -90.0f),
        kiln::delayTime(3.0f), kiln::rotateTo(0.5f, 0.0f), kiln::moveTo(0.5f, bottleHome)));
    // The stream waits 1.0 s, until the bottle is fully tilted, plays for 2.8 s and waits 1.0 s
    // more, so the tongue changes at 4.8 s.
    liquidStream->runAction(kiln::sequence(kiln::delayTime(1.0f), m_liquidAnimation.get(),
                                           kiln::delayTime(1.0f),
                                           kiln::callFunc([this] { Show_All_Bottle(); })));
}

void ToungeDoctorPhase6::xtTouchesEnded(const kiln::TouchSet& /*touches*/, kiln::Event* /*event*/) {
    rig.gazeEnded();
    // Also false once a pour has begun, so lifting the finger does not interrupt it.
    if (!bottleHeld)
        return;
    pourTarget->applyHidden(true);
    // Let go: no later touch may drag it (or pour it on the hidden target) while it flies home.
    bottleHeld = false;
    // Ends a wobble still running from the pick before the flight home starts.
    openBottle->stopAllActions();
    openBottle->runAction(kiln::sequence(kiln::moveTo(0.5f, bottleHome),
                                         kiln::callFunc([this] { Show_All_Bottle(); })));
}
