/*
 * Assembles a patient from sprites chosen by choose_char and gives it blinking, flinching, gaze
 * and an idle bob, beside a bag whose tool buttons slide in and out. initPatientScene comes first,
 * since it sets the scales used for placing, and buildLayers must precede the parts that go on
 * those layers. A pick disables the buttons; flyToolHome later schedules function_ButtonChange,
 * which reads the tool's held flag and gives the buttons back. function_EyeClose shows a flinch
 * that lasts until function_CloseToNormal restores the rest positions. Loop ids are remembered so
 * that onExit can stop the sounds.
 */
#include "PatientScene.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "Globals.h"
#include "Level_Screen.h"
#include "QELActionEffects.h"
#include "QELArray.h"
#include "QELButton.h"
#include "QELButtonImage.h"
#include "QELEaseBounce.h"
#include "QELFrameAnimation.h"
#include "QELImage.h"
#include "QELLayer.h"
#include "QELMoveMenu.h"
#include "QELNavigation.h"
#include "QELString.h"
#include "QELTimer.h"
#include "StandInArt.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "base/Random.h"
#include "director/Director.h"
#include "input/Touch.h"
#include "scene/Sprite.h"

using kiln::Vec2;

namespace {

// The head of each character (design points), in the order the rig builds it.
struct HeadLayout {
    Vec2 face;
    Vec2 eyeOuterR, eyeOuterL;
    Vec2 eyeInnerR, eyeInnerL;
    Vec2 pupilR, pupilL;
    Vec2 eyelidR, eyelidL;
    Vec2 browR, browL;
    Vec2 capShadow;
    bool capShadowParked;
    Vec2 cap;
};

// Row n - 1 belongs to character n. The values are positional, so their order must match the
// struct, right side before left. The cap shadow of character 2 lies at x 100000, far outside the
// window.
constexpr HeadLayout kHeads[4] = {
    {{379, 634},
     {476, 584},
     {283, 584},
     {472, 589},
     {284, 589},
     {472, 589},
     {284, 589},
     {472, 589},
     {284, 589},
     {484, 693},
     {284, 693},
     {378, 738},
     false,
     {378, 738}},
    {{376, 594},
     {476, 602},
     {277, 602},
     {480, 604},
     {273, 604},
     {483, 604},
     {273, 604},
     {481, 604},
     {273, 604},
     {506, 696},
     {274, 696},
     {100000, 738},
     true,
     {376, 716}},
    {{377, 598},
     {484, 530},
     {278, 530},
     {472, 587},
     {290, 587},
     {470, 589},
     {284, 589},
     {470, 587},
     {292, 587},
     {484, 693},
     {284, 693},
     {347, 488},
     false,
     {347, 488}},
    {{377, 598},
     {478, 594},
     {268, 594},
     {478, 576},
     {279, 576},
     {478, 576},
     {279, 576},
     {478, 576},
     {279, 576},
     {484, 693},
     {284, 693},
     {362, 548},
     false,
     {362, 548}},
};

// Where the relax puts the eye parts (whites, pupils and lids alike): right, left.
constexpr Vec2 kEyeRest[4][2] = {
    {{472, 589}, {284, 589}},
    {{472, 589}, {284, 589}},
    {{472, 589}, {284, 589}},
    {{478, 576}, {279, 576}},
};
// Where the relax puts the cap and its shadow.
constexpr Vec2 kCapRest[4] = {{378, 738}, {378, 738}, {347, 488}, {362, 548}};

// Ears and brows share these points across the characters. The ears are built here, while the
// brows are built from kHeads and come to kBrowR and kBrowL with the first flinch or relax.
constexpr Vec2 kEarR{576, 491};
constexpr Vec2 kEarL{183, 491};
constexpr Vec2 kBrowR{484, 693};
constexpr Vec2 kBrowL{284, 693};
// The bag and the buttons in it.
constexpr float kBagX = 83.0f;
// Screen point where Close_Bag parks the open lid.
constexpr Vec2 kOpenLidParking{1000000.0f, 620000.0f};

const char* const kBagSound = "On bag.mp3";

// Guards lookups by choose_char - 1: a value of 0 or 5 would index outside the four rows.
bool validCharacter() {
    return choose_char >= 1 && choose_char <= 4;
}

}  // namespace

// ---- Build steps ---------------------------------------------------------------------------

bool PatientScene::initPatientScene() {
    if (!XTLayer::init())
        return false;
    const kiln::Size win = kiln::Director::getInstance()->getWinSize();
    // Design coordinates refer to an area of 768 by 1024. A window of 1536 by 1024 gives sx 2, sy
    // 1 and s 1.5; s is the uniform scale for parts that should keep their proportions.
    sx = win.width / 768.0f;
    sy = win.height / 1024.0f;
    s = (sx + sy) / 2.0f;
    return true;
}

std::string PatientScene::patientImage(const std::string& pattern) {
    // Reads choose_char at the time of the call: with 3, "Char%d_Face.png" becomes
    // "Char3_Face.png".
    return numbered(pattern, choose_char);
}

// Takes design coordinates and converts them. With a null parent the sprite is returned unattached
// and zOrder has no effect.
QELImage* PatientScene::addImage(kiln::Node* parent, const std::string& file, float x, float y,
                                 int zOrder) {
    QELImage* image = StandInArt::image(file);
    image->applyPosition(designPoint(x, y));
    image->setScale(sx, sy);
    if (parent)
        parent->addChild(image, zOrder);
    return image;
}

QELButtonImage* PatientScene::addButton(const std::string& file,
                                        std::function<void(kiln::Ref*)> action) {
    return StandInArt::button(file, std::move(action));
}

kiln::Animate* PatientScene::frameAnimation(float delay, const std::vector<std::string>& names) {
    // Created with the first name and extended in order by the rest; an empty list hands
    // applyFrame a null array.
    QELArray* array = nullptr;
    for (const std::string& name : names) {
        QELString* text = QELString::stringWithFormat("%s", name.c_str());
        if (!array)
            array = QELArray::setObjects(text);
        else
            array->setObject(text);
    }
    return QELFrameAnimation::applyFrame(delay, array);
}

void PatientScene::jelly(kiln::Node* node) {
    QELActionEffects::QELEntryAction(node, 0.1f, 0.0f, EffectJelly);
}

void PatientScene::buildBackground() {
    buildBackground(Vec2(386, 512));
}

void PatientScene::buildBackground(Vec2 at) {
    background = addImage(this, "bg.png", at.x, at.y);
}

void PatientScene::buildLayers() {
    bodyLayer = QELLayer::layerAdd(this);
    faceLayer = QELLayer::layerAdd(this);
    // The lean towards the finger is measured from this point, and the face glides back to it
    // after the release.
    faceHome = Vec2(0, 0);
}

void PatientScene::buildPatient() {
    bodyShadow = addImage(bodyLayer, patientImage("Char%d_BodyShadow.png"), 386, 508);
    body = addImage(bodyLayer, patientImage("Char%d_body.png"), 386, 508);
    // Shadow and body are in place by now; without a valid number the head is left out, as kHeads
    // has no row for it.
    if (!validCharacter())
        return;
    const HeadLayout& head = kHeads[choose_char - 1];
    // Adds one part to the face layer. Flipping lets one picture serve both sides, as with the two
    // ears. The order of the calls matters, since shadows go in before their parts, and pupils
    // before the lids that cover them.
    auto add = [this](const char* pattern, Vec2 at, bool flip) {
        QELImage* image = addImage(faceLayer, patientImage(pattern), at.x, at.y);
        image->applyFlipX(flip);
        return image;
    };
    earShadowR = add("Char%d_EarShadow.png", kEarR, false);
    earShadowL = add("Char%d_EarShadow.png", kEarL, true);
    earR = add("Char%d_ear.png", kEarR, false);
    earL = add("Char%d_ear.png", kEarL, true);
    faceShadow = add("Char%d_FaceShadow.png", head.face, false);
    face = add("Char%d_Face.png", head.face, false);
    // The outlines are made in one of two places: here, before the inner eyes, or after the brows
    // and far outside the window. Either way both pointers are set.
    if (!rigStyle.eyeOutlinesParked) {
        eyeOuterR = add("Char%d_eye_outer.png", head.eyeOuterR, true);
        eyeOuterL = add("Char%d_eye_outer.png", head.eyeOuterL, false);
    }
    Vec2 innerR = head.eyeInnerR;
    // Character 2 takes this x from rigStyle instead of the table, so rigStyle must be filled in
    // before buildPatient runs.
    if (choose_char == 2)
        innerR.x = rigStyle.char2EyeInnerRX;
    eyeInnerR = add("Char%d_eye_inner.png", innerR, true);
    eyeInnerL = add("Char%d_eye_inner.png", head.eyeInnerL, false);
    pupilR = add("Char%d_eye.png", head.pupilR, false);
    // Replaces the sx, sy stretch from addImage by the uniform scale, which keeps the pupils in
    // proportion when the window is not 3:4.
    pupilR->applyScale(s);
    pupilL = add("Char%d_eye.png", head.pupilL, true);
    pupilL->applyScale(s);
    eyelidR = add("Char%d_EyeAnim1.png", head.eyelidR, true);
    eyelidL = add("Char%d_EyeAnim1.png", head.eyelidL, false);
    // The closed eyes wait far to the right of the window until a close brings them to the face.
    // Both use the same picture, mirrored for the left.
    eyeClosedL = add("char%d_eye_close2_R.png", Vec2(25800, 572), true);
    eyeClosedR = add("char%d_eye_close2_R.png", Vec2(50400, 572), false);
    browR = add("Char%d_Eyebrow.png", head.browR, true);
    browL = add("Char%d_Eyebrow.png", head.browL, false);
    if (rigStyle.eyeOutlinesParked) {
        eyeOuterR = add("Char%d_eye_outer.png", Vec2(504000, 572), true);
        eyeOuterL = add("Char%d_eye_outer.png", Vec2(258000, 572), false);
    }
    capShadow = add("Char%d_CapShadow.png", head.capShadow, false);
    cap = add("Char%d_Cap.png", head.cap, false);
    // Characters 2 and 4 wear goggles, with different pictures, and the moustache belongs to 2;
    // for 1 and 3 nothing is added here.
    if (choose_char == 2) {
        moustache = addImage(faceLayer, "mostache.png", 384, 412);
        goggles = addImage(faceLayer, "goggles.png", 389, 590);
    } else if (choose_char == 4) {
        goggles = addImage(faceLayer, "goggles4.png", 389, 590);
    }
}

// An optional step: the flinch and the relax both test nose for null.
void PatientScene::buildNose() {
    nose = addImage(faceLayer, patientImage("Char%d_nose.png"), kNosePoint.x, kNosePoint.y);
}

// Registers a part for the shared reactions. jolts makes it jump in a flinch, flinchFrom is the
// point it snaps to before that jump, and restPoint is where the relax puts it; without a
// restPoint the relax leaves it alone. Null nodes are dropped here, so the loops over the list
// need no check.
void PatientScene::addMouthPart(kiln::Node* node, bool jolts, std::optional<Vec2> flinchFrom,
                                std::optional<Vec2> restPoint) {
    if (node)
        m_mouthParts.push_back({node, jolts, flinchFrom, restPoint});
}

void PatientScene::idleBob(kiln::Node* layer) {
    // Two hops of 5 design points in 3 s with no net movement, so the layer ends each round where
    // it began.
    if (layer)
        layer->runAction(kiln::repeatForever(kiln::jumpBy(3.0f, Vec2(0, 0), 5.0f * sy, 2)));
}

void PatientScene::startIdleMotion() {
    idleBob(bodyLayer);
    idleBob(faceLayer);
}

void PatientScene::buildBag() {
    // Shared by the three bag buttons, since Open_bag decides from bagFlag whether to open or
    // close.
    auto openBag = [this](kiln::Ref*) { Open_bag(); };
    bagButton = addButton("setting_close.png", openBag);
    bagButton->setScale(sx, sy);
    bagMenu = QELButton::btnAdd(bagButton, this, -100.0f * sx, trayY * sy);
    bagMenu->runAction(kiln::moveTo(0.5f, designPoint(kBagX, trayY)));
    // The bag buttons start disabled and are enabled when Open_bag opens the tray, so the first
    // opening has to come from code, such as scheduleOpenBag, and not from a tap.
    bagButton->applyEnabled(false);

    bagOpenButton = addButton("setting_open.png", openBag);
    bagOpenButton->setScale(sx, sy);
    // Open lid and dummy are created far outside the window; Open_bag lays them at the bag's place
    // and Close_Bag parks them again.
    bagOpenMenu = QELButton::btnAdd(bagOpenButton, this, 830000.0f * sx, 910000.0f * sy);
    bagOpenButton->applyEnabled(false);

    bagDummyButton = addButton("setting_open_dummy.png", openBag);
    bagDummyButton->setScale(sx, sy);
    bagDummyMenu = QELButton::btnAdd(bagDummyButton, this, 83000.0f * sx, 91000.0f * sy);
    bagDummyButton->applyEnabled(false);
}

void PatientScene::buildToolButtons() {
    // toolMenus runs parallel to tools: entry i is the menu of tool i, and Open_bag uses the same
    // index for both.
    toolMenus.clear();
    for (std::size_t i = 0; i < tools.size(); ++i) {
        PatientTool& tool = tools[i];
        // The tap handler captures the index and looks the tool up when tapped, so tools must keep
        // their order after this step. A tool without a pick function ignores the tap.
        tool.button = addButton(tool.buttonImage, [this, i](kiln::Ref* sender) {
            if (tools[i].pick)
                tools[i].pick(sender);
        });
        tool.button->applyScale(s);
        tool.menu = QELMoveMenu::btnAdd(tool.button, this, kBagX * sx, trayY * sy);
        // The menus lie on top of one another at the bag, hidden until Open_bag shows them.
        if (tool.menu)
            tool.menu->applyHidden(true);
        toolMenus.push_back(tool.menu);
    }
}

void PatientScene::buildHintBanner(const std::string& image) {
    hintBanner = addImage(this, image, 679, 293);
    // With the anchor on the top edge and a vertical scale of 0, the banner starts out flat, and
    // showHint unrolls it downwards.
    hintBanner->applyAnchorPoint(0.5f, 1.0f);
    hintBanner->setScale(sx, 0.0f);
}

void PatientScene::buildNextButton(Vec2 itemScale, std::function<void(kiln::Ref*)> action) {
    nextButton = addButton("setting_next.png", std::move(action));
    nextButton->setScale(itemScale.x, itemScale.y);
    nextMenu = QELButton::btnAdd(nextButton, this, 696.0f * sx, 390.0f * sy);
}

void PatientScene::buildLevelButton() {
    levelButton = addButton("setting_menu.png", [this](kiln::Ref* sender) { method_one(sender); });
    levelButton->applyTag(1001);
    levelButton->setScale(sx, 0.8f * sy);
    levelMenu = QELButton::btnAdd(levelButton, this, 70.0f * sx, 850.0f * sy);
    reorderChild(levelMenu, 100);
}

void PatientScene::scheduleOpenBag() {
    QELTimer::QELScheduleOnce(this, &PatientScene::Open_bag, 0.5f);
}

void PatientScene::scheduleEyeAnimation(float interval) {
    // Repeats until unscheduleEyeAnimation, which names the timer by the same target and function.
    QELTimer::QELSchedule(this, &PatientScene::function_EyeAnimation, interval);
}

void PatientScene::unscheduleEyeAnimation() {
    QELTimer::QELUnschedule(this, &PatientScene::function_EyeAnimation);
}

// ---- Expressions ---------------------------------------------------------------------------

void PatientScene::function_EyeAnimation(float /*dt*/) {
    if (!hasHead())
        return;
    const std::string f1 = patientImage("Char%d_EyeAnim1.png");
    const std::string f2 = patientImage("Char%d_EyeAnim2.png");
    const std::string f3 = patientImage("Char%d_EyeAnim3.png");
    const std::string f4 = patientImage("Char%d_EyeAnim4.png");
    const std::string f5 = patientImage("Char%d_EyeAnim5.png");
    // The lid goes through its five pictures and back, with the last one doubled at the turn. Ten
    // frames of 0.05 s make a blink of 0.5 s, which fits well inside the 2 s interval set by the
    // relax.
    const std::vector<std::string> blink{f1, f2, f3, f4, f5, f5, f4, f3, f2, f1};
    for (QELImage* lid : {eyelidR, eyelidL}) {
        lid->stopAllActions();
        lid->applyAction(frameAnimation(0.05f, blink));
    }
}

void PatientScene::function_EyeBlink() {
    if (!hasHead())
        return;
    const std::string a = patientImage("Char%d_BLow_Eye1.png");
    const std::string b = patientImage("Char%d_BLow_Eye2.png");
    const std::vector<std::string> frames{a, b, a, b, a, b, a, b};
    for (QELImage* lid : {eyelidR, eyelidL}) {
        // Eight frames of 0.08 s after a pause of 1 s give a cycle of 1.64 s. It has no end of its
        // own and runs until the lid's actions are stopped.
        lid->applyAction(kiln::repeatForever(
            kiln::sequence(kiln::delayTime(1.0f), frameAnimation(0.08f, frames))));
    }
}

void PatientScene::function_EyeBlink_Speed() {
    if (!hasHead())
        return;
    const std::string a = patientImage("Char%d_BLow_Eye1.png");
    const std::string b = patientImage("Char%d_BLow_Eye2.png");
    const std::vector<std::string> frames{a, b, a, b, a, b, a, b};
    // Without the pause of function_EyeBlink the flutter is continuous, one round taking 8 x 0.09
    // = 0.72 s.
    for (QELImage* lid : {eyelidR, eyelidL})
        lid->applyAction(kiln::repeatForever(frameAnimation(0.09f, frames)));
}

void PatientScene::function_EyeCloseL(float /*dt*/) {
    if (!hasHead())
        return;
    // The open parts are hidden and not removed, so reopenEyeL or function_CloseToNormal can show
    // them again.
    pupilL->applyHidden(true);
    eyeInnerL->applyHidden(true);
    eyelidL->applyHidden(true);
    eyeClosedL->applyPosition(designPoint(kEyeClosedLPoint));
    eyeClosedL->applyAction(frameAnimation(0.1f, {patientImage("char%d_eye_close2_R.png")}));
}

// Mirrors function_EyeCloseL for the right eye; reopenEyeR or the full relax undoes it.
void PatientScene::function_EyeCloseR(float /*dt*/) {
    if (!hasHead())
        return;
    pupilR->applyHidden(true);
    eyeInnerR->applyHidden(true);
    eyelidR->applyHidden(true);
    eyeClosedR->applyPosition(designPoint(kEyeClosedRPoint));
    eyeClosedR->applyAction(frameAnimation(0.1f, {patientImage("char%d_eye_close2_R.png")}));
}

// The full flinch: eyes shut, ears, nose and mouth parts jump up, brows and cap come down. Moves
// last 0.1 s and nothing returns by itself, so a caller has to arrange for function_CloseToNormal.
void PatientScene::function_EyeClose() {
    if (!hasHead())
        return;
    const std::string closed = patientImage("char%d_eye_close2_R.png");
    eyeClosedL->imageChange(closed);
    eyeClosedR->imageChange(closed);
    for (QELImage* part : {pupilL, pupilR, eyeInnerL, eyeInnerR, eyelidL, eyelidR})
        part->applyHidden(true);
    // The eyes are set to fixed points first because the jolt below is measured from where they
    // are; a second flinch would otherwise push them another 5 points down.
    eyeClosedR->applyPosition(designPoint(kEyeClosedRPoint));
    eyeClosedL->applyPosition(designPoint(kEyeClosedLPoint));
    for (QELImage* eye : {eyeClosedL, eyeClosedR}) {
        eye->stopAllActions();
        joltMove(eye, eye->getPosition() - Vec2(0, 5.0f * sy));
    }

    const Vec2 up(0, 10.0f * sy);
    // Snapped to `from`, then 10 points up in 0.1 s.
    auto jolt = [up](kiln::Node* node, Vec2 from) {
        node->setPosition(from);
        node->stopAllActions();
        joltMove(node, from + up);
    };
    if (nose)
        jolt(nose, designPoint(kNosePoint));
    jolt(earR, designPoint(kEarR));
    jolt(earL, designPoint(kEarL));
    // The ear shadows need no snap, since their target is computed from the fixed ear points and
    // not from where they are.
    earShadowR->stopAllActions();
    joltMove(earShadowR, designPoint(kEarR) + up);
    earShadowL->stopAllActions();
    joltMove(earShadowL, designPoint(kEarL) + up);
    for (const PatientMouthPart& part : m_mouthParts) {
        if (!part.jolts)
            continue;
        // A part with flinchFrom jumps from that point however often the flinch comes; one without
        // it jumps from where it stands.
        if (part.flinchFrom)
            part.node->setPosition(designPoint(*part.flinchFrom));
        part.node->stopAllActions();
        joltMove(part.node, part.node->getPosition() + up);
    }

    // The cap comes down over the eyes; character 4's headband stays.
    if (choose_char != 4) {
        // Characters 1 and 2 share the first row's cap point, (378, 738), and 3 uses its own,
        // (347, 488). With sy at 1 the cap of character 1 drops to y 728. The shadow's target is
        // taken 5 points below the cap's position.
        cap->applyPosition(designPoint(kHeads[choose_char == 3 ? 2 : 0].cap));
        cap->stopAllActions();
        joltMove(cap, cap->getPosition() - up);
        joltMove(capShadow, cap->getPosition() - Vec2(0, 5.0f * sy));
    }

    browL->applyPosition(designPoint(kBrowL));
    browR->applyPosition(designPoint(kBrowR));
    for (QELImage* brow : {browL, browR}) {
        brow->stopAllActions();
        joltMove(brow, brow->getPosition() - up);
    }

    // The scene's own parts follow once the shared ones have been set going.
    flinchSceneParts();
}

void PatientScene::function_CloseToNormal(float /*dt*/) {
    if (!hasHead())
        return;
    eyelidR->stopAllActions();
    eyelidL->stopAllActions();
    // A relax that comes within 0.1 s of a flinch (a tool's quick release) ends the jolts of
    // the parts it puts back; otherwise they would finish after it, 10 points off rest.
    for (QELImage* part : {earR, earL, browR, browL, capShadow, cap})
        stopJolt(part);
    for (const PatientMouthPart& part : m_mouthParts) {
        if (part.restPoint)
            stopJolt(part.node);
    }
    if (nose)
        stopJolt(nose);
    // Row of the rest tables: character 4 reads row 3, so its eyes rest at (478, 576) and (279,
    // 576), while the other three share one pair.
    const int c = choose_char - 1;
    earR->applyPosition(designPoint(kEarR));
    earL->applyPosition(designPoint(kEarL));
    eyeInnerR->applyPosition(designPoint(kEyeRest[c][0]));
    eyeInnerL->applyPosition(designPoint(kEyeRest[c][1]));
    pupilR->applyPosition(designPoint(kEyeRest[c][0]));
    pupilL->applyPosition(designPoint(kEyeRest[c][1]));
    eyelidR->applyPosition(designPoint(kEyeRest[c][0]));
    eyelidL->applyPosition(designPoint(kEyeRest[c][1]));
    browR->applyPosition(designPoint(kBrowR));
    browL->applyPosition(designPoint(kBrowL));
    capShadow->applyPosition(designPoint(kCapRest[c]));
    cap->applyPosition(designPoint(kCapRest[c]));

    // The same parts whose jolts were ended above; those without a restPoint keep their position
    // and any jolt still running.
    for (const PatientMouthPart& part : m_mouthParts) {
        if (part.restPoint)
            part.node->setPosition(designPoint(*part.restPoint));
    }
    if (nose)
        nose->applyPosition(designPoint(kNosePoint));

    // Stopping a blink can leave a lid on a middle frame, so the picture is put back to the first
    // one.
    const std::string open = patientImage("Char%d_EyeAnim1.png");
    eyelidR->imageChange(open);
    eyelidL->imageChange(open);
    pupilR->stopAllActions();
    pupilL->stopAllActions();

    // Brings back the regular blink, which startNervousBlink takes off the timer.
    scheduleEyeAnimation(2.0f);

    // A jolt still running would set the closed eyes back near the face after they were parked, so
    // it is stopped first.
    eyeClosedL->stopAllActions();
    eyeClosedR->stopAllActions();
    for (QELImage* part : {pupilR, pupilL, eyeInnerR, eyeInnerL, eyelidR, eyelidL})
        part->applyHidden(false);
    eyeClosedL->applyPosition(kClosedEyeParking);
    eyeClosedR->applyPosition(kClosedEyeParking);

    relaxSceneParts();
}

void PatientScene::xtDoubleTapGesture(const Vec2& /*point*/) {
    // Characters 1 and 2 share one cry and 3 and 4 the other; another number makes no sound.
    if (choose_char == 1 || choose_char == 2)
        audio()->playEffect("oye.m4a");
    else if (choose_char == 3 || choose_char == 4)
        audio()->playEffect("oye_girl.m4a");
    if (hasHead()) {
        eyelidR->stopAllActions();
        eyelidL->stopAllActions();
    }
    // The 0.5 s leave time for the 0.1 s jolts to finish and the closed eyes to be seen before the
    // relax.
    QELTimer::QELScheduleOnce(this, &PatientScene::function_CloseToNormal, 0.5f);
    function_EyeClose();
}

namespace {
// Moves both pupils or neither. Earlier actions are stopped first, since two moves on one pupil
// would both be setting its position.
void glidePupils(kiln::Node* right, kiln::Node* left, Vec2 rightTo, Vec2 leftTo) {
    if (!right || !left)
        return;
    right->stopAllActions();
    left->stopAllActions();
    right->runAction(kiln::moveTo(0.5f, rightTo));
    left->runAction(kiln::moveTo(0.5f, leftTo));
}
}  // namespace

// The three looks differ in x alone, at y 620: the right pupil goes to 444, 454 or 465 for left,
// middle and right, and the left pupil to 293, 303 or 312.
void PatientScene::function_EyeLeft() {
    glidePupils(pupilR, pupilL, designPoint(444, 620), designPoint(293, 620));
}

void PatientScene::function_EyeRight() {
    glidePupils(pupilR, pupilL, designPoint(465, 620), designPoint(312, 620));
}

void PatientScene::function_EyeOriginal() {
    glidePupils(pupilR, pupilL, designPoint(454, 620), designPoint(303, 620));
}

void PatientScene::function_RandomExp() {
    // A remainder of 0 takes the default branch, so the middle look shares the draw with the two
    // sides; a draw of 7 leaves 1 and looks right.
    switch (kiln::Random::next32() % 3) {
        case 1:
            function_EyeRight();
            break;
        case 2:
            function_EyeLeft();
            break;
        default:
            function_EyeOriginal();
            break;
    }
}

// Angle 0 lies straight below the centre and 90 to its right. For centre (100, 100), radius 10 and
// 90 degrees the result is (110, 100).
Vec2 PatientScene::RotateAroundPt(Vec2 centre, float angleDegrees, float radius) {
    const double a = static_cast<double>(angleDegrees) * 3.14159265 / 180.0;
    return Vec2(static_cast<float>(static_cast<double>(centre.x) +
                                   static_cast<double>(radius) * std::sin(a)),
                static_cast<float>(static_cast<double>(centre.y) -
                                   static_cast<double>(radius) * std::cos(a)));
}

// ---- Gaze and lean -------------------------------------------------------------------------

void PatientScene::turnPupils(const std::array<float, 4>& radii,
                              const PatientRigStyle::EyeCentres& centres) {
    if (!validCharacter() || !hasHead())
        return;
    const auto c = static_cast<std::size_t>(choose_char - 1);
    // Radii are listed by character in design points and scaled by height alone, so the path of
    // the pupil stays a circle in a stretched window.
    const float radius = radii[c] * sy;
    auto aim = [this, radius](kiln::Node* pupil, Vec2 centreDesign) {
        const Vec2 centre = designPoint(centreDesign);
        // The direction from the eye to the finger, in radians, is converted to degrees below. A
        // finger level with the eye on its right gives 0, and the added 90 turns that into
        // RotateAroundPt's right. The finger's distance has no influence, as the pupil stays on
        // the circle.
        const float theta = std::atan2(touchPoint.y - centre.y, touchPoint.x - centre.x);
        pupil->setPosition(RotateAroundPt(centre, 90.0f + theta * 57.29578f, radius));
    };
    // The centre pairs hold the left eye first, the reverse of kEyeRest.
    aim(pupilL, centres[c][0]);
    aim(pupilR, centres[c][1]);
}

void PatientScene::gazeOnTouchBegan(const kiln::TouchSet& touches) {
    if (touches.empty())
        return;
    touchPoint = touches.front()->getLocation();
    if (faceLayer) {
        // The engine's moves and jumps set absolute positions, so the idle bob would undo
        // the lean; the face holds still while it follows the finger and bobs again from
        // home after the release.
        faceLayer->stopAllActions();
        // The face covers 2 % of the way to the finger: from home (0, 0), a touch at (500, 300)
        // leads to (10, 6).
        faceLayer->runAction(kiln::moveTo(0.5f, faceHome + (touchPoint - faceHome) * 0.02f));
    }
    turnPupils(rigStyle.gazeRadiusBegan, rigStyle.gazeCentresBegan);
}

void PatientScene::gazeOnTouchMoved(const kiln::TouchSet& touches) {
    if (touches.empty())
        return;
    touchPoint = touches.front()->getLocation();
    if (faceLayer) {
        // While dragging, the lean is set directly and measured from a finger point shifted by 100
        // design points on both axes. With both scales at 1 and home at (0, 0), a finger at (600,
        // 600) gives (10, 10).
        const Vec2 lean = (touchPoint - Vec2(100.0f * sx, 100.0f * sy)) - faceHome;
        faceLayer->setPosition(faceHome + lean * 0.02f);
    }
    turnPupils(rigStyle.gazeRadiusMoved, rigStyle.gazeCentresMoved);
}

void PatientScene::gazeOnTouchEnded() {
    // The release moves just the face; the pupils keep the direction of the last touch.
    if (!faceLayer)
        return;
    faceLayer->stopAllActions();
    // The bob starts once the face is home: started together, the bob's absolute jumps
    // would keep the face where the release found it, a little higher after every touch.
    faceLayer->runAction(kiln::sequence(kiln::moveTo(0.5f, faceHome),
                                        kiln::callFunc([this] { idleBob(faceLayer); })));
}

kiln::AudioEngine* PatientScene::audio() {
    return kiln::AudioEngine::getInstance();
}

// Compares bounding boxes, so empty picture corners count as contact. A null node on either side
// gives false.
bool PatientScene::overlaps(const kiln::Node* a, const kiln::Node* b) {
    return a && b && a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

bool PatientScene::contains(const kiln::Node* node, Vec2 point) {
    return node && node->getBoundingBox().containsPoint(point);
}

std::string PatientScene::numbered(const std::string& pattern, int n) {
    std::string name = pattern;
    // Replaces the first %d and no other; a name without one comes back unchanged, which lets
    // fixed file names pass through.
    if (const std::size_t at = name.find("%d"); at != std::string::npos)
        name.replace(at, 2, std::to_string(n));
    return name;
}

// ---- Open mouth and tongue -----------------------------------------------------------------

void PatientScene::buildOpenMouthBack(Vec2 smallTonguePoint) {
    // Parts added to the face layer between this step and buildOpenMouthFront come after the
    // throat and before the teeth in its order.
    throatInner = addImage(faceLayer, "throat_inner.png", kThroatPoint.x, kThroatPoint.y);
    tongueBack = addImage(faceLayer, "tongue_back.png", kTongueBackPoint.x, kTongueBackPoint.y);
    smallTongue = addImage(faceLayer, "small_tounge.png", smallTonguePoint.x, smallTonguePoint.y);
}

void PatientScene::buildOpenMouthFront() {
    upperLip2 = addImage(faceLayer, "1lips_up_2.png", kLipsPoint.x, kLipsPoint.y);
    upperTeeth = addImage(faceLayer, "tongue_up_teeth.png", kUpperTeethPoint.x, kUpperTeethPoint.y);
    upperLip1 = addImage(faceLayer, "1lips_up_1.png", kLipsPoint.x, kLipsPoint.y);
    lowerTeeth =
        addImage(faceLayer, "tongue_dwn_teeth.png", kLowerTeethPoint.x, kLowerTeethPoint.y);
    lipsSideView = addImage(faceLayer, "1lips_sideview.png", kLipsPoint.x, kLipsPoint.y);
}

// Call this after both open-mouth build steps, because addMouthPart drops a part that is still
// null. The throat snaps to the lips' point in a flinch but relaxes to throatRest, which the
// caller chooses.
void PatientScene::addOpenMouthParts(Vec2 throatRest) {
    addMouthPart(throatInner, true, kLipsPoint, throatRest);
    for (kiln::Node* lip : {lipsSideView, upperLip1, upperLip2})
        addMouthPart(lip, true, kLipsPoint, kLipsPoint);
    addMouthPart(upperTeeth, true, std::nullopt, kUpperTeethPoint);
    addMouthPart(lowerTeeth, true, kLowerTeethPoint, kLowerTeethPoint);
    addMouthPart(tongueBack, true, kTongueBackPoint, kTongueBackPoint);
}

void PatientScene::buildTongueLayer() {
    tongueLayer = QELLayer::layerAdd(this);
}

void PatientScene::addTongue() {
    // Needs buildTongueLayer first for its parent. The anchor below sits on the right edge at 71 %
    // of the height, so the sway turns the tongue about that point.
    tongue = addImage(tongueLayer, "tongue.png", kTonguePoint.x, kTonguePoint.y);
    tongue->applyAnchorPoint(1.0f, 0.71f);
}

kiln::Action* PatientScene::tongueSway() {
    // One round takes 8 s: to 5 degrees, across to -5 and back to 0. The middle turn covers twice
    // the angle in twice the time, so the speed stays even and the loop closes without a jump.
    return kiln::repeatForever(kiln::sequence(
        kiln::rotateTo(2.0f, 5.0f), kiln::rotateTo(4.0f, -5.0f), kiln::rotateTo(2.0f, 0.0f)));
}

// ---- Tray ----------------------------------------------------------------------------------

void PatientScene::Open_bag(float /*dt*/) {
    audio()->playEffect(kBagSound);
    const Vec2 bag = designPoint(kBagX, trayY);
    // bagFlag 1 means the tools are in the bag and this call lets them out; otherwise they are
    // sent back. The flag flips at once, before the movement ends.
    if (bagFlag == 1) {
        for (QELButtonImage* button : {bagButton, bagDummyButton, bagOpenButton}) {
            if (button)
                button->applyEnabled(true);
        }
        // A closing still under way ends with hide, which would make the tools vanish after they
        // had come out, so it is cancelled first.
        for (QELMoveMenu* menu : toolMenus)
            menu->stopAllActions();
        if (bagOpenMenu)
            bagOpenMenu->applyPosition(bag);
        if (bagDummyMenu)
            bagDummyMenu->applyPosition(bag);
        bagFlag = 0;
        for (std::size_t i = 0; i < toolMenus.size(); ++i) {
            const float order = static_cast<float>(i + 1);
            // Tools leave one after another: the third waits 0.3 s, travels 0.3 s and lands at 0.6
            // s. show comes first because the menus were hidden in the bag.
            toolMenus[i]->applyAction(
                kiln::sequence(kiln::show(), kiln::delayTime(0.1f * order),
                               QELEaseBounce::applyEaseBounce(
                                   kiln::moveTo(0.3f, designPoint(tools[i].trayX, trayY)))));
        }
        // Parks the open lid at 0.8 s, the moment a fifth tool would land (0.5 s wait and 0.3 s
        // travel).
        QELTimer::QELScheduleOnce(this, &PatientScene::Close_Bag, 0.8f);
    } else {
        if (bagOpenMenu)
            bagOpenMenu->applyPosition(bag);
        if (bagDummyMenu)
            bagDummyMenu->applyPosition(bag);
        bagFlag = 1;
        for (QELMoveMenu* menu : toolMenus)
            menu->stopAllActions();
        for (std::size_t i = 0; i < toolMenus.size(); ++i) {
            const float order = static_cast<float>(i + 1);
            // hide is the last step, so a tool stays visible until it has reached the bag.
            toolMenus[i]->applyAction(kiln::sequence(
                kiln::delayTime(0.1f * order),
                QELEaseBounce::applyEaseBounce(kiln::moveTo(0.3f, bag)), kiln::hide()));
        }
        QELTimer::QELScheduleOnce(this, &PatientScene::Close_Bag, 1.0f);
    }
}

// Restores the closed bag picture after an opening as well as after a closing; it changes neither
// bagFlag nor the tools.
void PatientScene::Close_Bag(float /*dt*/) {
    if (bagMenu)
        bagMenu->applyPosition(designPoint(kBagX, trayY));
    if (bagOpenMenu)
        bagOpenMenu->applyPosition(kOpenLidParking);
    if (bagDummyMenu)
        bagDummyMenu->applyPosition(kOpenLidParking);
}

// Keeps a second tool from being picked and the scene from being left by its buttons while a tool
// is out. The bag buttons are not touched. function_ButtonEnabled is the exact reverse, so the two
// must cover the same buttons.
void PatientScene::function_ButtonDisabled() {
    if (levelButton)
        levelButton->applyHidden(true);
    if (nextButton) {
        nextButton->applyHidden(true);
        nextButton->applyEnabled(false);
    }
    for (QELMoveMenu* menu : toolMenus)
        menu->applyEnabled(false);
}

void PatientScene::function_ButtonEnabled() {
    if (levelButton)
        levelButton->applyHidden(false);
    if (nextButton) {
        nextButton->applyHidden(false);
        nextButton->applyEnabled(true);
    }
    for (QELMoveMenu* menu : toolMenus)
        menu->applyEnabled(true);
}

// Asked by function_ButtonChange about held values other than 0 and 1. True makes it restore the
// tool's button; the answer given here leaves tool and buttons as they are.
bool PatientScene::returnToolFromState(std::size_t /*index*/, int /*state*/) {
    return false;
}

void PatientScene::function_ButtonChange(float /*dt*/) {
    for (std::size_t i = 0; i < tools.size(); ++i) {
        PatientTool& tool = tools[i];
        // 0 means the tool is not in use, and 1 is the ordinary case handled right here; other
        // values go to returnToolFromState.
        const int held = tool.held.value();
        if (held == 0)
            continue;
        if (held == 1) {
            // Cleared before the callback, so onReturn already finds the tool put back, while its
            // nodes are still where the flight left them.
            tool.held.clear();
            if (tool.onReturn)
                tool.onReturn();
            for (kiln::Node* node : tool.parkOnReturn)
                node->setPosition(kToolParking);
            restoreToolButton(i);
        } else if (returnToolFromState(i, held)) {
            restoreToolButton(i);
        }
    }
}

void PatientScene::restoreToolButton(std::size_t index) {
    wobbleToolButton(index);
    if (index < tools.size() && tools[index].button) {
        tools[index].button->changeNormalImage(tools[index].buttonImage);
        tools[index].button->changeSelectedImage(tools[index].buttonImage);
    }
    // Runs whatever the index, so the buttons disabled at the pick come back even when no button
    // picture is restored.
    function_ButtonEnabled();
}

void PatientScene::function_PlayEffects() {
    for (PatientLoopSound& loop : loopSounds) {
        // The flag is cleared once the loop has started, so repeated calls do not start a second
        // copy. The id is kept for pauseLoop, resumeLoop and onExit.
        if (loop.soundPending) {
            loop.id = audio()->playEffect(loop.file, true);
            loop.soundPending = false;
        }
    }
}

void PatientScene::resumeLoop(std::size_t index) {
    if (index < loopSounds.size())
        audio()->resumeEffect(loopSounds[index].id);
}

void PatientScene::pauseLoop(std::size_t index) {
    if (index < loopSounds.size())
        audio()->pauseEffect(loopSounds[index].id);
}

unsigned PatientScene::playOwnLoop(const std::string& file) {
    const unsigned id = audio()->playEffect(file, true);
    // Stays listed until stopEffectsAndOwnLoops or onExit clears the list, even if the caller
    // stops the sound sooner.
    m_ownLoopIds.push_back(id);
    return id;
}

void PatientScene::stopEffectsAndOwnLoops() {
    // Every effect is silenced here, so the ids of the scene's own loops have no further use.
    audio()->stopAllEffects();
    m_ownLoopIds.clear();
}

PatientTool PatientScene::makeTool(const std::string& buttonImage, const std::string& hintImage,
                                   float trayX, std::function<void(kiln::Ref*)> pick,
                                   PatientHeldFlag held) {
    // Button and menu are filled in later by buildToolButtons, so the tools must be listed before
    // that step. onReturn and parkOnReturn are left for the caller to set.
    PatientTool tool;
    tool.buttonImage = buttonImage;
    tool.hintImage = hintImage;
    tool.trayX = trayX;
    tool.pick = std::move(pick);
    tool.held = held;
    return tool;
}

void PatientScene::updateReturnDuration() {
    // touchPoint is a window position, so a threshold given in design points needs
    // thresholdScaled: 400 with sx 2 becomes 800. A finger exactly on the threshold counts as
    // near. Call this before flyToolHome, which reads the result.
    const float threshold =
        returnTiming.thresholdScaled ? returnTiming.thresholdX * sx : returnTiming.thresholdX;
    returnDuration =
        touchPoint.x > threshold ? returnTiming.farDuration : returnTiming.nearDuration;
}

// The button keeps its place in the tray with a blank picture while the tool is out, until
// restoreToolButton gives the picture back. An index beyond the list still disables the buttons
// and plays the click.
void PatientScene::beginToolPick(std::size_t index) {
    function_ButtonDisabled();
    audio()->playEffect(kClickSound);
    wobbleToolButton(index);
    blankToolButton(index);
    if (index < tools.size())
        showHint(tools[index].hintImage);
}

void PatientScene::wobbleToolButton(std::size_t index) {
    if (index >= tools.size() || !tools[index].button)
        return;
    tools[index].button->stopAllActions();
    jelly(tools[index].button);
}

void PatientScene::blankToolButton(std::size_t index) {
    if (index >= tools.size() || !tools[index].button)
        return;
    tools[index].button->changeNormalImage(kBlankButton);
    tools[index].button->changeSelectedImage(kBlankButton);
}

// The sprite must not be null; start is in design points.
void PatientScene::placePickedTool(kiln::Node* sprite, Vec2 start) {
    sprite->setPosition(designPoint(start));
    jelly(sprite);
}

void PatientScene::showHint(const std::string& image) {
    if (!hintBanner)
        return;
    hintBanner->stopAllActions();
    // Grows from the current scale, so a banner caught half rolled up opens from there. The
    // earlier action had to be stopped, as both would set the scale.
    hintBanner->applyAction(kiln::easeBackOut(kiln::scaleTo(2.0f, s, s)));
    hintBanner->imageChange(image);
}

void PatientScene::hideHint() {
    if (!hintBanner)
        return;
    hintBanner->stopAllActions();
    // Flattens the height alone, towards the top edge where the anchor is, which returns the
    // banner to the flat state it was built in.
    hintBanner->applyAction(kiln::easeBackIn(kiln::scaleTo(2.0f, s, 0.0f)));
}

void PatientScene::flyToolHome(kiln::Node* sprite, Vec2 home, bool hideAtHome) {
    // returnDuration is read here and again for the timer, so updateReturnDuration has to run
    // before this call if the finger has moved.
    kiln::MoveTo* flight = kiln::moveTo(returnDuration, designPoint(home));
    if (hideAtHome)
        sprite->runAction(kiln::sequence(flight, kiln::hide()));
    else
        sprite->runAction(flight);
    // As long as the flight, so the held flag is handled and the buttons come back when the tool
    // arrives.
    QELTimer::QELScheduleOnce(this, &PatientScene::function_ButtonChange, returnDuration);
}

void PatientScene::joltMove(kiln::Node* node, Vec2 target) {
    kiln::Action* move = kiln::moveTo(0.1f, target);
    // The tag lets stopJolt end this move alone and leave the node's other actions running.
    move->setTag(kJoltActionTag);
    node->runAction(move);
}

void PatientScene::stopJolt(kiln::Node* node) {
    if (node)
        node->stopActionByTag(kJoltActionTag);
}

// Ends whatever the lids are playing and shows them open; the timer of the regular blink is left
// as it is.
void PatientScene::resetEyelids() {
    if (!hasHead())
        return;
    const std::string open = patientImage("Char%d_EyeAnim1.png");
    for (QELImage* lid : {eyelidR, eyelidL}) {
        lid->stopAllActions();
        lid->imageChange(open);
    }
}

void PatientScene::startNervousBlink(bool fast) {
    // The regular blink stops the lids' actions each time it fires and would cut the nervous one
    // short, so its timer goes first.
    unscheduleEyeAnimation();
    if (!hasHead())
        return;
    const std::string open = patientImage("Char%d_EyeAnim1.png");
    eyelidR->imageChange(open);
    eyelidL->imageChange(open);
    if (fast)
        function_EyeBlink_Speed();
    else
        function_EyeBlink();
}

// Shows the same three parts that function_EyeCloseL hides; a part added to one list belongs in
// the other too.
void PatientScene::reopenEyeL() {
    if (!hasHead())
        return;
    pupilL->applyHidden(false);
    eyeInnerL->applyHidden(false);
    eyelidL->applyHidden(false);
    eyeClosedL->applyPosition(kClosedEyeParking);
}

void PatientScene::reopenEyeR() {
    if (!hasHead())
        return;
    pupilR->applyHidden(false);
    eyeInnerR->applyHidden(false);
    eyelidR->applyHidden(false);
    eyeClosedR->applyPosition(kClosedEyeParking);
}

// ---- Navigation ----------------------------------------------------------------------------

void PatientScene::pressAnimation(kiln::Node* item) {
    if (!item)
        return;
    item->stopAllActions();
    // Alternates wide and tall by 10 % and ends at the uniform scale s after 0.5 s, whatever scale
    // the item had before.
    item->runAction(kiln::sequence(kiln::scaleTo(0.1f, 1.1f * s, s),
                                   kiln::scaleTo(0.1f, s, 1.1f * s),
                                   kiln::scaleTo(0.1f, 1.1f * s, s),
                                   kiln::scaleTo(0.1f, s, 1.1f * s), kiln::scaleTo(0.1f, s, s)));
}

void PatientScene::Next_Action(kiln::Ref* /*sender*/) {
    // Stopping comes before playing, or the button's own sound would be cut off as well.
    audio()->stopAllEffects();
    audio()->playEffect(kButtonSound);
    pressAnimation(nextButton);
    // Without a nextScene function the press gives its sound and animation and the scene stays.
    if (nextScene)
        QELNavigation::presentView(nextScene());
}

void PatientScene::onExit() {
    // A loop the scene started itself and still running when it is left (the Back key during
    // a drag) ends with it.
    for (unsigned id : m_ownLoopIds) {
        if (id != 0)
            audio()->stopEffect(id);
    }
    m_ownLoopIds.clear();
    for (PatientLoopSound& loop : loopSounds) {
        // An id of 0 means the loop was not started or has been stopped already, so there is
        // nothing to stop.
        if (loop.id != 0)
            audio()->stopEffect(loop.id);
        loop.id = 0;
    }
    XTLayer::onExit();
}

void PatientScene::keyBackClicked() {
    kiln::Director::getInstance()->replaceScene(Level_Screen::scene());
}

void PatientScene::method_one(kiln::Ref* /*sender*/) {
    // Button, touches and keypad are switched off before the scene change, so a second tap or the
    // Back key cannot ask for another one.
    if (levelButton)
        levelButton->applyEnabled(false);
    audio()->stopAllEffects();
    audio()->playEffect(kButtonSound);
    setTouchEnabled(false);
    setKeypadEnabled(false);
    kiln::Director::getInstance()->replaceScene(Level_Screen::scene());
}
