#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "DesignSpace.h"
#include "base/Types.h"

namespace kiln {
class Action;
class Node;
}  // namespace kiln
class QELImage;
class QELLayer;

// What differs in the patient rig from one treatment scene to another.
struct PatientRigStyle {
    // Eye centres of the gaze (design points) for characters 1 to 4, left then right.
    using EyeCentres = std::array<std::array<kiln::Vec2, 2>, 4>;
    static constexpr EyeCentres kEyeCentres{{{{{284, 589}, {472, 589}}},
                                             {{{273, 604}, {472, 604}}},
                                             {{{292, 589}, {472, 589}}},
                                             {{{279, 576}, {478, 576}}}}};

    // Gaze radius in sy units for characters 1 to 4: on touch began and on touch moved.
    std::array<float, 4> gazeRadiusBegan{10.0f, 8.0f, 5.0f, 8.0f};
    std::array<float, 4> gazeRadiusMoved{8.0f, 8.0f, 5.0f, 8.0f};
    // The centres the pupils turn around on touch began and on touch moved.
    EyeCentres gazeCentresBegan = kEyeCentres;
    EyeCentres gazeCentresMoved = kEyeCentres;
    // Design x of character 2's right eye white.
    float char2EyeInnerRX = 483.0f;
    // The eye outlines are made after the brows and parked, so that none shows.
    bool eyeOutlinesParked = false;
};

// A mouth part of the scene that the flinch jolts and the relax puts back.
struct PatientMouthPart {
    kiln::Node* node = nullptr;
    // Whether the flinch moves it 10 points up in 0.1 s.
    bool jolts = true;
    // Design point it is snapped to before the jolt; none: it jolts from where it is.
    std::optional<kiln::Vec2> flinchFrom;
    // Design point it is snapped to by the relax; none: the relax leaves it.
    std::optional<kiln::Vec2> restPoint;
};

// The patient of a treatment scene: one of four characters, built from a fixed set of images
// on the scene's body and face layers, who bobs gently, blinks, follows the finger with the
// eyes, leans toward it, flinches and relaxes. The scene builds it step by step (background,
// layers, patient, its own mouth parts, nose) and drives it from its touch handlers and timers;
// the rig only moves its own nodes and the mouth parts the scene gave it. The node references
// are owned by the scene graph (null until built; the head's stay null for a patient outside
// 1 to 4, and then every expression does nothing).
class PatientRig {
public:
    // The scene layer the rig builds on, its design space and the patient (1 to 4).
    void setUp(kiln::Node* scene, const DesignSpace& space, int patient);
    int patient() const { return m_patient; }
    bool hasHead() const { return face != nullptr; }
    // `pattern` with its "%d" replaced by the patient ("Char%d_Face.png").
    std::string patientImage(const std::string& pattern) const;

    PatientRigStyle style;

    // Build steps.

    // "bg.png" at design point `at`.
    void buildBackground(kiln::Vec2 at = kiln::Vec2(386, 512));
    // bodyLayer and faceLayer, full screen, at the origin; faceHome = (0, 0).
    void buildLayers();
    // tongueLayer, full screen, over faceLayer.
    void buildTongueLayer();
    // Body on bodyLayer and head on faceLayer.
    void buildPatient();
    // "Char%d_nose.png" at (385, 510) on faceLayer, after the scene's mouth parts.
    void buildNose();
    // The gentle double bob every 3 s of bodyLayer and faceLayer.
    void startIdleMotion();
    void idleBob(kiln::Node* layer);
    // A part of the scene's mouth taking part in the flinch and the relax.
    void addMouthPart(kiln::Node* node, bool jolts, std::optional<kiln::Vec2> flinchFrom,
                      std::optional<kiln::Vec2> restPoint);
    // The back of the open mouth: throat, tongue root and the uvula at `smallTonguePoint`.
    void buildOpenMouthBack(kiln::Vec2 smallTonguePoint = kSmallTonguePoint);
    // The front of the open mouth: upper lip's back, upper teeth, upper lip, lower teeth and
    // the lips' side view.
    void buildOpenMouthFront();
    // The open mouth joins the flinch and the relax (the throat rests at `throatRest`).
    void addOpenMouthParts(kiln::Vec2 throatRest);
    // The tongue on tongueLayer, turning about its root.
    void addTongue();
    // The tongue's sway: 5 degrees, -5, back to 0 over 8 s, forever.
    static kiln::Action* tongueSway();

    // Expressions.

    // One blink of both eyes (ten lid frames, 0.05 s each).
    void blink();
    // Nervous blinking forever (1.0 s pause, eight frames of 0.08 s), and the fast one (0.09 s
    // frames, no pause); startNervousBlink shows the open lid first.
    void nervousBlink();
    void fastNervousBlink();
    void startNervousBlink(bool fast);
    // Closes one eye.
    void closeEyeL();
    void closeEyeR();
    // Both eyes shut and the face jolts (ears, nose and mouth parts up, cap and brows down).
    void flinch();
    // Every rig part and mouth part back to rest, eyes open.
    void relax();
    // Both pupils glide in 0.5 s to fixed points; one of the three at random.
    void glideLeft();
    void glideRight();
    void glideOriginal();
    void glideAtRandom();
    // Stops the lids' actions; resetEyelids also shows the open lid.
    void stopLids();
    void resetEyelids();
    // Shows one eye's pupil, white and lid again and parks its closed sprite.
    void reopenEyeL();
    void reopenEyeR();
    // The point `radius` from `centre` in the direction `angleDegrees` (0 straight down).
    static kiln::Vec2 RotateAroundPt(kiln::Vec2 centre, float angleDegrees, float radius);
    // The flinch's 0.1 s move of `node` to `target`, tagged as a jolt; stopJolt ends one that
    // is still under way (other actions go on).
    static void joltMove(kiln::Node* node, kiln::Vec2 target);
    static void stopJolt(kiln::Node* node);

    // Gaze and lean toward `touch` (scene coordinates): on touch began (the face leans in
    // 0.5 s), moved (at once); on touch ended the face goes home and bobs again.
    void gazeBegan(kiln::Vec2 touch);
    void gazeMoved(kiln::Vec2 touch);
    void gazeEnded();

    // Nodes.
    QELImage* background = nullptr;
    QELLayer* bodyLayer = nullptr;
    QELLayer* faceLayer = nullptr;
    QELImage* bodyShadow = nullptr;
    QELImage* body = nullptr;
    QELImage* earShadowR = nullptr;
    QELImage* earShadowL = nullptr;
    QELImage* earR = nullptr;
    QELImage* earL = nullptr;
    QELImage* faceShadow = nullptr;
    QELImage* face = nullptr;
    QELImage* eyeOuterR = nullptr;
    QELImage* eyeOuterL = nullptr;
    QELImage* eyeInnerR = nullptr;
    QELImage* eyeInnerL = nullptr;
    QELImage* pupilR = nullptr;
    QELImage* pupilL = nullptr;
    QELImage* eyelidR = nullptr;
    QELImage* eyelidL = nullptr;
    QELImage* eyeClosedL = nullptr;
    QELImage* eyeClosedR = nullptr;
    QELImage* browR = nullptr;
    QELImage* browL = nullptr;
    QELImage* capShadow = nullptr;
    QELImage* cap = nullptr;
    QELImage* moustache = nullptr;
    QELImage* goggles = nullptr;
    QELImage* nose = nullptr;
    // The open mouth and the tongue of the tongue scenes (null where not built).
    QELLayer* tongueLayer = nullptr;
    QELImage* throatInner = nullptr;
    QELImage* tongueBack = nullptr;
    QELImage* smallTongue = nullptr;
    QELImage* upperLip2 = nullptr;
    QELImage* upperTeeth = nullptr;
    QELImage* upperLip1 = nullptr;
    QELImage* lowerTeeth = nullptr;
    QELImage* lipsSideView = nullptr;
    QELImage* tongue = nullptr;
    // Rest position of faceLayer.
    kiln::Vec2 faceHome;

    // Design points: the closed eyes, the nose, the open mouth and the tongue.
    static constexpr kiln::Vec2 kEyeClosedRPoint{472.0f, 589.0f};
    static constexpr kiln::Vec2 kEyeClosedLPoint{284.0f, 589.0f};
    static constexpr kiln::Vec2 kNosePoint{385.0f, 510.0f};
    static constexpr kiln::Vec2 kLipsPoint{387, 410};
    static constexpr kiln::Vec2 kThroatPoint{386, 410};
    static constexpr kiln::Vec2 kTongueBackPoint{396, 408};
    static constexpr kiln::Vec2 kSmallTonguePoint{395, 408};
    static constexpr kiln::Vec2 kUpperTeethPoint{389, 451};
    static constexpr kiln::Vec2 kLowerTeethPoint{390, 382};
    static constexpr kiln::Vec2 kTonguePoint{410, 359};
    // Screen point where the relax parks the closed-eye sprites.
    static constexpr kiln::Vec2 kClosedEyeParking{430000.0f, 647000.0f};
    // Tag of the flinch's jolt moves.
    static constexpr int kJoltActionTag = 4101;

private:
    bool hasValidPatient() const { return m_patient >= 1 && m_patient <= 4; }
    kiln::Vec2 designPoint(float x, float y) const { return m_space.point(x, y); }
    kiln::Vec2 designPoint(kiln::Vec2 p) const { return m_space.point(p); }
    QELImage* addImage(kiln::Node* parent, const std::string& file, float x, float y) const {
        return m_space.image(parent, file, x, y);
    }
    // The pupils toward `touch` at `radii` (sy units) around `centres`, by character.
    void turnPupils(kiln::Vec2 touch, const std::array<float, 4>& radii,
                    const PatientRigStyle::EyeCentres& centres);

    kiln::Node* m_scene = nullptr;
    DesignSpace m_space;
    int m_patient = 0;
    std::vector<PatientMouthPart> m_mouthParts;
};
