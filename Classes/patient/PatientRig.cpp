/*
 * Assembles a patient from separate images on a body layer and a face layer, then animates the
 * face by moving, hiding and swapping those images. setUp comes first, then buildLayers, then the
 * parts that go on the layers; mouth parts also have to be registered before flinch and relax can
 * move them. flinch throws the parts off their places with short tagged moves, and relax ends
 * those moves and puts the parts back. The blinks share the eyelid images, while the glides and
 * the gaze share the pupils, so starting one often means stopping another.
 */
#include "PatientRig.h"

#include <cmath>
#include <string>
#include <vector>

#include "QELImage.h"
#include "QELLayer.h"
#include "actions/Actions.h"
#include "base/Random.h"

using kiln::Vec2;

namespace {

// The head of each character (design points), in the order the rig builds it.
struct HeadLayout {
    Vec2 face;
    // R parts stand at the larger x, which is the right side of the screen, not the patient's own
    // right.
    Vec2 eyeOuterR, eyeOuterL;
    Vec2 eyeInnerR, eyeInnerL;
    Vec2 pupilR, pupilL;
    Vec2 eyelidR, eyelidL;
    Vec2 browR, browL;
    Vec2 capShadow;
    bool capShadowParked;
    Vec2 cap;
};

// Indexed by patient number minus one. Character 2's cap shadow is built at x 100000, far outside
// the 768-wide design space, so it is not seen there.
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

constexpr Vec2 kEarR{576, 491};
constexpr Vec2 kEarL{183, 491};
// Shared by all characters in flinch and relax. Character 2's brows are built at (506, 696) and
// (274, 696), so its first flinch or relax shifts them to these points.
constexpr Vec2 kBrowR{484, 693};
constexpr Vec2 kBrowL{284, 693};
}  // namespace

// Has to run before the build steps, which read the scene, the factors and the patient number
// stored here.
void PatientRig::setUp(kiln::Node* scene, const DesignSpace& space, int patient) {
    m_scene = scene;
    m_space = space;
    m_patient = patient;
}

// Only the first "%d" is replaced, and a pattern without one comes back unchanged. For patient 3,
// "Char%d_Face.png" becomes "Char3_Face.png".
std::string PatientRig::patientImage(const std::string& pattern) const {
    std::string name = pattern;
    if (const std::size_t at = name.find("%d"); at != std::string::npos)
        name.replace(at, 2, std::to_string(m_patient));
    return name;
}

// ---- Build steps ---------------------------------------------------------------------------

void PatientRig::buildBackground(Vec2 at) {
    background = addImage(m_scene, "bg.png", at.x, at.y);
}

void PatientRig::buildLayers() {
    bodyLayer = QELLayer::layerAdd(m_scene);
    faceLayer = QELLayer::layerAdd(m_scene);
    // The resting place of the face layer: the gaze leans away from it and gazeEnded returns to
    // it.
    faceHome = Vec2(0, 0);
}

void PatientRig::buildPatient() {
    bodyShadow = addImage(bodyLayer, patientImage("Char%d_BodyShadow.png"), 386, 508);
    body = addImage(bodyLayer, patientImage("Char%d_body.png"), 386, 508);
    // The number indexes kHeads below, so a patient that fails the check gets a shadow and a body
    // but no head.
    if (!hasValidPatient())
        return;
    const HeadLayout& head = kHeads[m_patient - 1];
    // One file serves both sides and the flip mirrors it. Ears, pupils and closed eyes are
    // mirrored on the left; eye whites, outlines, lids and brows on the right.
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
    // The outlines are made either here, in place, or after the brows, far off the screen. Both
    // ways set the two pointers.
    if (!style.eyeOutlinesParked) {
        eyeOuterR = add("Char%d_eye_outer.png", head.eyeOuterR, true);
        eyeOuterL = add("Char%d_eye_outer.png", head.eyeOuterL, false);
    }
    Vec2 innerR = head.eyeInnerR;
    // Only x comes from the style for character 2; y keeps the value from kHeads.
    if (m_patient == 2)
        innerR.x = style.char2EyeInnerRX;
    eyeInnerR = add("Char%d_eye_inner.png", innerR, true);
    eyeInnerL = add("Char%d_eye_inner.png", head.eyeInnerL, false);
    pupilR = add("Char%d_eye.png", head.pupilR, false);
    // One factor for both axes keeps the pupil's proportions when sx and sy differ.
    pupilR->applyScale(m_space.s);
    pupilL = add("Char%d_eye.png", head.pupilL, true);
    pupilL->applyScale(m_space.s);
    eyelidR = add("Char%d_EyeAnim1.png", head.eyelidR, true);
    eyelidL = add("Char%d_EyeAnim1.png", head.eyelidL, false);
    // The closed eyes exist from the start but stand far off the screen; closeEyeL, closeEyeR and
    // flinch move them in, and the reopening moves them out to kClosedEyeParking.
    eyeClosedL = add("char%d_eye_close2_R.png", Vec2(25800, 572), true);
    eyeClosedR = add("char%d_eye_close2_R.png", Vec2(50400, 572), false);
    browR = add("Char%d_Eyebrow.png", head.browR, true);
    browL = add("Char%d_Eyebrow.png", head.browL, false);
    if (style.eyeOutlinesParked) {
        eyeOuterR = add("Char%d_eye_outer.png", Vec2(504000, 572), true);
        eyeOuterL = add("Char%d_eye_outer.png", Vec2(258000, 572), false);
    }
    capShadow = add("Char%d_CapShadow.png", head.capShadow, false);
    cap = add("Char%d_Cap.png", head.cap, false);
    // Only characters 2 and 4 get goggles, each from its own file, and only character 2 a
    // moustache.
    if (m_patient == 2) {
        moustache = addImage(faceLayer, "mostache.png", 384, 412);
        goggles = addImage(faceLayer, "goggles.png", 389, 590);
    } else if (m_patient == 4) {
        goggles = addImage(faceLayer, "goggles4.png", 389, 590);
    }
}

// Optional for a scene: flinch and relax check the nose for null before moving it.
void PatientRig::buildNose() {
    nose = addImage(faceLayer, patientImage("Char%d_nose.png"), kNosePoint.x, kNosePoint.y);
}

// Registers a node for flinch and relax. Without flinchFrom the jolt starts where the node stands;
// without restPoint relax leaves the node alone. Null nodes are dropped here, so the loops over
// the parts use them unchecked.
void PatientRig::addMouthPart(kiln::Node* node, bool jolts, std::optional<Vec2> flinchFrom,
                              std::optional<Vec2> restPoint) {
    if (node)
        m_mouthParts.push_back({node, jolts, flinchFrom, restPoint});
}

void PatientRig::idleBob(kiln::Node* layer) {
    // The jump has no net displacement: two hops of 5 design points in 3 s, each ending at the
    // height it began.
    if (layer)
        layer->runAction(kiln::repeatForever(kiln::jumpBy(3.0f, Vec2(0, 0), 5.0f * m_space.sy, 2)));
}

void PatientRig::startIdleMotion() {
    idleBob(bodyLayer);
    idleBob(faceLayer);
}

void PatientRig::buildOpenMouthBack(Vec2 smallTonguePoint) {
    throatInner = addImage(faceLayer, "throat_inner.png", kThroatPoint.x, kThroatPoint.y);
    tongueBack = addImage(faceLayer, "tongue_back.png", kTongueBackPoint.x, kTongueBackPoint.y);
    smallTongue = addImage(faceLayer, "small_tounge.png", smallTonguePoint.x, smallTonguePoint.y);
}

void PatientRig::buildOpenMouthFront() {
    upperLip2 = addImage(faceLayer, "1lips_up_2.png", kLipsPoint.x, kLipsPoint.y);
    upperTeeth = addImage(faceLayer, "tongue_up_teeth.png", kUpperTeethPoint.x, kUpperTeethPoint.y);
    upperLip1 = addImage(faceLayer, "1lips_up_1.png", kLipsPoint.x, kLipsPoint.y);
    lowerTeeth =
        addImage(faceLayer, "tongue_dwn_teeth.png", kLowerTeethPoint.x, kLowerTeethPoint.y);
    lipsSideView = addImage(faceLayer, "1lips_sideview.png", kLipsPoint.x, kLipsPoint.y);
}

// Call it after buildOpenMouthBack and buildOpenMouthFront, because it registers the pointers as
// they are at that moment. smallTongue is not registered here.
void PatientRig::addOpenMouthParts(Vec2 throatRest) {
    addMouthPart(throatInner, true, kLipsPoint, throatRest);
    for (kiln::Node* lip : {lipsSideView, upperLip1, upperLip2})
        addMouthPart(lip, true, kLipsPoint, kLipsPoint);
    // No flinchFrom: the upper teeth jolt from their current position instead of being snapped
    // first.
    addMouthPart(upperTeeth, true, std::nullopt, kUpperTeethPoint);
    addMouthPart(lowerTeeth, true, kLowerTeethPoint, kLowerTeethPoint);
    addMouthPart(tongueBack, true, kTongueBackPoint, kTongueBackPoint);
}

void PatientRig::buildTongueLayer() {
    tongueLayer = QELLayer::layerAdd(m_scene);
}

void PatientRig::addTongue() {
    tongue = addImage(tongueLayer, "tongue.png", kTonguePoint.x, kTonguePoint.y);
    // Puts the pivot on the image's right edge, 71 % of the way up, so a rotation such as
    // tongueSway swings the rest of the tongue about that point.
    tongue->applyAnchorPoint(1.0f, 0.71f);
}

// Only makes the action; the caller runs it. One cycle lasts 8 s at a steady 2.5 degrees per
// second and ends at 0 degrees, so a tongue that starts at 0 repeats without a jump.
kiln::Action* PatientRig::tongueSway() {
    return kiln::repeatForever(kiln::sequence(
        kiln::rotateTo(2.0f, 5.0f), kiln::rotateTo(4.0f, -5.0f), kiln::rotateTo(2.0f, 0.0f)));
}

// ---- Expressions ---------------------------------------------------------------------------

void PatientRig::blink() {
    if (!hasHead())
        return;
    const std::string f1 = patientImage("Char%d_EyeAnim1.png");
    const std::string f2 = patientImage("Char%d_EyeAnim2.png");
    const std::string f3 = patientImage("Char%d_EyeAnim3.png");
    const std::string f4 = patientImage("Char%d_EyeAnim4.png");
    const std::string f5 = patientImage("Char%d_EyeAnim5.png");
    // Ten frames of 0.05 s make a blink of 0.5 s that ends on the open lid it began with.
    const std::vector<std::string> blink{f1, f2, f3, f4, f5, f5, f4, f3, f2, f1};
    for (QELImage* lid : {eyelidR, eyelidL}) {
        // This also ends a repeating nervous blink, which does not resume by itself afterwards.
        lid->stopAllActions();
        lid->applyAction(DesignSpace::frameAnimation(0.05f, blink));
    }
}

// Each cycle waits 1 s, then shows 8 frames of 0.08 s, so it repeats every 1.64 s. A blink already
// running is not stopped here; stopLids and resetEyelids do that.
void PatientRig::nervousBlink() {
    if (!hasHead())
        return;
    const std::string a = patientImage("Char%d_BLow_Eye1.png");
    const std::string b = patientImage("Char%d_BLow_Eye2.png");
    const std::vector<std::string> frames{a, b, a, b, a, b, a, b};
    for (QELImage* lid : {eyelidR, eyelidL}) {
        lid->applyAction(kiln::repeatForever(
            kiln::sequence(kiln::delayTime(1.0f), DesignSpace::frameAnimation(0.08f, frames))));
    }
}

// Without the pause of nervousBlink, the 8 frames of 0.09 s repeat every 0.72 s.
void PatientRig::fastNervousBlink() {
    if (!hasHead())
        return;
    const std::string a = patientImage("Char%d_BLow_Eye1.png");
    const std::string b = patientImage("Char%d_BLow_Eye2.png");
    const std::vector<std::string> frames{a, b, a, b, a, b, a, b};
    for (QELImage* lid : {eyelidR, eyelidL})
        lid->applyAction(kiln::repeatForever(DesignSpace::frameAnimation(0.09f, frames)));
}

// Hides the open eye's pupil, white and lid and brings the closed eye in from off the screen.
// reopenEyeL is the reverse.
void PatientRig::closeEyeL() {
    if (!hasHead())
        return;
    pupilL->applyHidden(true);
    eyeInnerL->applyHidden(true);
    eyelidL->applyHidden(true);
    eyeClosedL->applyPosition(designPoint(kEyeClosedLPoint));
    eyeClosedL->applyAction(
        DesignSpace::frameAnimation(0.1f, {patientImage("char%d_eye_close2_R.png")}));
}

void PatientRig::closeEyeR() {
    if (!hasHead())
        return;
    pupilR->applyHidden(true);
    eyeInnerR->applyHidden(true);
    eyelidR->applyHidden(true);
    eyeClosedR->applyPosition(designPoint(kEyeClosedRPoint));
    eyeClosedR->applyAction(
        DesignSpace::frameAnimation(0.1f, {patientImage("char%d_eye_close2_R.png")}));
}

// Shuts both eyes and jolts the face: ears, nose and mouth parts go up while cap, brows and closed
// eyes go down. Parts with a fixed starting point are snapped to it first, so a repeated flinch
// does not carry them further each time.
void PatientRig::flinch() {
    if (!hasHead())
        return;
    const std::string closed = patientImage("char%d_eye_close2_R.png");
    eyeClosedL->imageChange(closed);
    eyeClosedR->imageChange(closed);
    for (QELImage* part : {pupilL, pupilR, eyeInnerL, eyeInnerR, eyelidL, eyelidR})
        part->applyHidden(true);
    eyeClosedR->applyPosition(designPoint(kEyeClosedRPoint));
    eyeClosedL->applyPosition(designPoint(kEyeClosedLPoint));
    for (QELImage* eye : {eyeClosedL, eyeClosedR}) {
        // The stop comes before joltMove; after it, it would end the new jolt as well.
        eye->stopAllActions();
        joltMove(eye, eye->getPosition() - Vec2(0, 5.0f * m_space.sy));
    }

    const Vec2 up(0, 10.0f * m_space.sy);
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
    earShadowR->stopAllActions();
    joltMove(earShadowR, designPoint(kEarR) + up);
    earShadowL->stopAllActions();
    joltMove(earShadowL, designPoint(kEarL) + up);
    for (const PatientMouthPart& part : m_mouthParts) {
        if (!part.jolts)
            continue;
        if (part.flinchFrom)
            part.node->setPosition(designPoint(*part.flinchFrom));
        // The target is worked out from the position after any snap, so the part ends 10 design
        // points above that place.
        part.node->stopAllActions();
        joltMove(part.node, part.node->getPosition() + up);
    }

    // The cap comes down over the eyes; character 4's headband stays.
    if (m_patient != 4) {
        // Character 3 starts from its own cap point, characters 1 and 2 from character 1's. With
        // sy 1 their cap goes from y 738 to 728 and its shadow to 733.
        cap->applyPosition(designPoint(kHeads[m_patient == 3 ? 2 : 0].cap));
        cap->stopAllActions();
        joltMove(cap, cap->getPosition() - up);
        joltMove(capShadow, cap->getPosition() - Vec2(0, 5.0f * m_space.sy));
    }

    browL->applyPosition(designPoint(kBrowL));
    browR->applyPosition(designPoint(kBrowR));
    for (QELImage* brow : {browL, browR}) {
        brow->stopAllActions();
        joltMove(brow, brow->getPosition() - up);
    }
}

// Undoes a flinch or a closed eye: stops the moves, puts the parts on their rest points, then
// swaps the closed eyes for the open ones.
void PatientRig::relax() {
    if (!hasHead())
        return;
    // A blink left running would replace the open lid image set further down.
    eyelidR->stopAllActions();
    eyelidL->stopAllActions();
    // A relax that comes within 0.1 s of a flinch (a tool's quick release) ends the jolts of
    // the parts it puts back; otherwise they would finish after it, 10 points off rest.
    for (QELImage* part : {earR, earL, browR, browL, capShadow, cap})
        stopJolt(part);
    // A part without a rest point keeps its running jolt too, since nothing here would put it
    // back.
    for (const PatientMouthPart& part : m_mouthParts) {
        if (part.restPoint)
            stopJolt(part.node);
    }
    if (nose)
        stopJolt(nose);
    const int c = m_patient - 1;
    earR->applyPosition(designPoint(kEarR));
    earL->applyPosition(designPoint(kEarL));
    // The rest points can differ from where the eyes were built: character 2's right pupil is
    // built at (483, 604) but rests at (472, 589).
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

    for (const PatientMouthPart& part : m_mouthParts) {
        if (part.restPoint)
            part.node->setPosition(designPoint(*part.restPoint));
    }
    if (nose)
        nose->applyPosition(designPoint(kNosePoint));

    const std::string open = patientImage("Char%d_EyeAnim1.png");
    eyelidR->imageChange(open);
    eyelidL->imageChange(open);
    // Ends a glide still under way, which would carry the pupils off the rest points just set.
    pupilR->stopAllActions();
    pupilL->stopAllActions();

    // The closed eyes may still be in their jolt, a move to an absolute target that would pull
    // them back from the parking point.
    eyeClosedL->stopAllActions();
    eyeClosedR->stopAllActions();
    for (QELImage* part : {pupilR, pupilL, eyeInnerR, eyeInnerL, eyelidR, eyelidL})
        part->applyHidden(false);
    // This point is used as it is, without designPoint, so it does not scale with the window.
    eyeClosedL->applyPosition(kClosedEyeParking);
    eyeClosedR->applyPosition(kClosedEyeParking);
}

namespace {
// Does nothing unless both pupils exist, so the glides can be called on a rig without a head.
// Earlier pupil actions are stopped so that two glides do not compete.
void glidePupils(kiln::Node* right, kiln::Node* left, Vec2 rightTo, Vec2 leftTo) {
    if (!right || !left)
        return;
    right->stopAllActions();
    left->stopAllActions();
    right->runAction(kiln::moveTo(0.5f, rightTo));
    left->runAction(kiln::moveTo(0.5f, leftTo));
}
}  // namespace

// The targets of the three glides are the same for every character and do not depend on where the
// pupils stand now.
void PatientRig::glideLeft() {
    glidePupils(pupilR, pupilL, designPoint(444, 620), designPoint(293, 620));
}

void PatientRig::glideRight() {
    glidePupils(pupilR, pupilL, designPoint(465, 620), designPoint(312, 620));
}

void PatientRig::glideOriginal() {
    glidePupils(pupilR, pupilL, designPoint(454, 620), designPoint(303, 620));
}

void PatientRig::glideAtRandom() {
    // Remainder 1 looks right, 2 looks left and 0 returns to the middle, with practically equal
    // chances.
    switch (kiln::Random::next32() % 3) {
        case 1:
            glideRight();
            break;
        case 2:
            glideLeft();
            break;
        default:
            glideOriginal();
            break;
    }
}

// The angle counts from straight below the centre: 0 is below, 90 to the right, 180 above. Centre
// (100, 100), radius 10 and 90 degrees give (110, 100).
Vec2 PatientRig::RotateAroundPt(Vec2 centre, float angleDegrees, float radius) {
    const double a = static_cast<double>(angleDegrees) * 3.14159265 / 180.0;
    return Vec2(static_cast<float>(static_cast<double>(centre.x) +
                                   static_cast<double>(radius) * std::sin(a)),
                static_cast<float>(static_cast<double>(centre.y) -
                                   static_cast<double>(radius) * std::cos(a)));
}

void PatientRig::resetEyelids() {
    if (!hasHead())
        return;
    const std::string open = patientImage("Char%d_EyeAnim1.png");
    for (QELImage* lid : {eyelidR, eyelidL}) {
        // Stopped first, so that no later animation frame covers the open lid.
        lid->stopAllActions();
        lid->imageChange(open);
    }
}

void PatientRig::startNervousBlink(bool fast) {
    if (!hasHead())
        return;
    const std::string open = patientImage("Char%d_EyeAnim1.png");
    // The slow blink waits 1 s before its first frame, so the lids have to show the open eye
    // during that wait.
    eyelidR->imageChange(open);
    eyelidL->imageChange(open);
    if (fast)
        fastNervousBlink();
    else
        nervousBlink();
}

// Brings back what closeEyeL hid; the closed eye is parked off the screen, not hidden.
void PatientRig::reopenEyeL() {
    if (!hasHead())
        return;
    pupilL->applyHidden(false);
    eyeInnerL->applyHidden(false);
    eyelidL->applyHidden(false);
    eyeClosedL->applyPosition(kClosedEyeParking);
}

void PatientRig::reopenEyeR() {
    if (!hasHead())
        return;
    pupilR->applyHidden(false);
    eyeInnerR->applyHidden(false);
    eyelidR->applyHidden(false);
    eyeClosedR->applyPosition(kClosedEyeParking);
}

// The lids keep whichever frame they were showing; resetEyelids also puts the open image back.
void PatientRig::stopLids() {
    if (!hasHead())
        return;
    eyelidR->stopAllActions();
    eyelidL->stopAllActions();
}

void PatientRig::joltMove(kiln::Node* node, Vec2 target) {
    kiln::Action* move = kiln::moveTo(0.1f, target);
    // The tag lets stopJolt end this move alone and leave the node's other actions running.
    move->setTag(kJoltActionTag);
    node->runAction(move);
}

void PatientRig::stopJolt(kiln::Node* node) {
    if (node)
        node->stopActionByTag(kJoltActionTag);
}

// ---- Gaze and lean -------------------------------------------------------------------------

void PatientRig::turnPupils(Vec2 touch, const std::array<float, 4>& radii,
                            const PatientRigStyle::EyeCentres& centres) {
    // The patient number indexes the radii and centres, and the pupils are used without a null
    // check, so both conditions are needed.
    if (!hasValidPatient() || !hasHead())
        return;
    const auto c = static_cast<std::size_t>(m_patient - 1);
    const float radius = radii[c] * m_space.sy;
    auto aim = [this, radius, touch](kiln::Node* pupil, Vec2 centreDesign) {
        const Vec2 centre = designPoint(centreDesign);
        const float theta = std::atan2(touch.y - centre.y, touch.x - centre.x);
        // atan2 measures from the right while RotateAroundPt measures from below, hence the added
        // 90; 57.29578 turns radians into degrees. A touch straight above gives 90 + 90 = 180,
        // which is above. The pupil goes to the full radius however close the touch is.
        pupil->setPosition(RotateAroundPt(centre, 90.0f + theta * 57.29578f, radius));
    };
    // The centres are stored left first, the opposite of kEyeRest, where the right eye comes
    // first.
    aim(pupilL, centres[c][0]);
    aim(pupilR, centres[c][1]);
}

void PatientRig::gazeBegan(Vec2 touch) {
    if (faceLayer) {
        // The engine's moves and jumps set absolute positions, so the idle bob would undo
        // the lean; the face holds still while it follows the finger and bobs again from
        // home after the release.
        faceLayer->stopAllActions();
        // The face leans 2 % of the way to the finger: from a home of (0, 0), a touch at (500,
        // 300) moves it to (10, 6).
        faceLayer->runAction(kiln::moveTo(0.5f, faceHome + (touch - faceHome) * 0.02f));
    }
    turnPupils(touch, style.gazeRadiusBegan, style.gazeCentresBegan);
}

void PatientRig::gazeMoved(Vec2 touch) {
    if (faceLayer) {
        // Unlike gazeBegan, this takes 100 design points off each axis first: with both factors 1
        // and home (0, 0), a touch at (500, 300) gives (8, 4). The position is set at once,
        // without an action.
        const Vec2 lean = (touch - Vec2(100.0f * m_space.sx, 100.0f * m_space.sy)) - faceHome;
        faceLayer->setPosition(faceHome + lean * 0.02f);
    }
    turnPupils(touch, style.gazeRadiusMoved, style.gazeCentresMoved);
}

// Only the face layer returns; the pupils stay turned where the last touch left them. The queued
// callback uses this rig, so the rig has to be alive when the move ends.
void PatientRig::gazeEnded() {
    if (!faceLayer)
        return;
    faceLayer->stopAllActions();
    // The bob starts once the face is home: started together, the bob's absolute jumps
    // would keep the face where the release found it, a little higher after every touch.
    faceLayer->runAction(kiln::sequence(kiln::moveTo(0.5f, faceHome),
                                        kiln::callFunc([this] { idleBob(faceLayer); })));
}
