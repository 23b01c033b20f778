#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "XTLayer.h"
#include "base/Types.h"

namespace kiln {
class Action;
class Animate;
class AudioEngine;
class MenuItem;
class Node;
class Ref;
class Scene;
}  // namespace kiln
class QELButton;
class QELButtonImage;
class QELImage;
class QELLayer;
class QELMoveMenu;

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
    // Design point the relax snaps it to; none: the relax leaves it.
    std::optional<kiln::Vec2> restPoint;
};

// A tool's held flag: an int or a bool of the scene, 1 (true) while the tool is out of the
// tray. An int's other non-zero values are the scene's own endings (returnToolFromState).
class PatientHeldFlag {
public:
    PatientHeldFlag() = default;
    // Implicit, so that a tool's flag is given as &flag.
    PatientHeldFlag(int* flag) : m_int(flag) {}
    PatientHeldFlag(bool* flag) : m_bool(flag) {}

    // The flag's value (a bool reads 0 or 1); 0 without a flag.
    int value() const {
        if (m_int)
            return *m_int;
        return m_bool && *m_bool ? 1 : 0;
    }
    void clear() const {
        if (m_int)
            *m_int = 0;
        if (m_bool)
            *m_bool = false;
    }

private:
    int* m_int = nullptr;
    bool* m_bool = nullptr;
};

// One tool of the tray, in tray order.
struct PatientTool {
    std::string buttonImage;
    std::string hintImage;
    // Design x of the button when the bag is open.
    float trayX = 0.0f;
    // The tool's pick action, run by its button at the touch-down with the button as sender.
    std::function<void(kiln::Ref*)> pick;
    // The scene's held flag of the tool (none: function_ButtonChange never returns it).
    PatientHeldFlag held;
    // Nodes parked at screen point (100000, 100000) when the tool is back in the tray.
    std::vector<kiln::Node*> parkOnReturn;
    // Further steps of the return, run before the nodes are parked (may be empty).
    std::function<void()> onReturn;

    // Made by buildToolButtons: the button and its own touch-down menu.
    QELButtonImage* button = nullptr;
    QELMoveMenu* menu = nullptr;
};

// A tool's looping sound: armed by the tool's pick, started by the next function_PlayEffects.
struct PatientLoopSound {
    std::string file;
    bool soundPending = false;
    // Effect id of the running loop (0 before it first started).
    unsigned id = 0;
};

// How long a released tool takes to fly back, chosen on every touch moved.
struct PatientReturnTiming {
    float farDuration = 1.0f;
    float nearDuration = 0.55f;
    // Design x beyond which the far duration applies.
    float thresholdX = 350.0f;
    // Compare with thresholdX·sx (true) or with thresholdX in window points (false).
    bool thresholdScaled = false;
};

// The operations every mouth-treatment scene shares, written once: the patient chosen on the
// character screen (`choose_char`) with its idle bob, blinks, gaze and lean toward the finger,
// flinch and relax; the bag that spills the scene's tool buttons, the convention by which a
// picked tool takes over the screen and hands it back, the tools' looping sounds, the hint
// board, Next, the level button and the Back key.
//
// A scene derives from it through QELSceneCreators<Some_View, PatientScene> (its scene() and
// create()), fills the per-scene data (rigStyle, tools, loopSounds, returnTiming, nextScene)
// before building, and builds its nodes in its own order from the build steps below; its
// mouth parts join the flinch and the relax through addMouthPart (the tongue scenes' open
// mouth through buildOpenMouthBack, buildOpenMouthFront and addOpenMouthParts) and the
// flinchSceneParts / relaxSceneParts hooks. Every node is owned by the scene graph; the
// references below are only kept. They and the state are public so that tests and the
// player's scene dumps can read them; only the scene's operations change them.
//
//   bool Some_View::init() {
//       if (!initPatientScene()) return false;
//       rigStyle.gazeRadiusMoved = {8, 8, 5, 10};      // the scene's row of the tables
//       returnTiming = {0.75f, 0.25f, 350.0f, true};
//       loopSounds = {{"Shower.mp3"}};
//       tools = {makeTool(...), ...};                   // images, tray x, pick, &heldFlag
//       nextScene = &Next_View::scene;
//       buildBackground(); buildLayers(); buildPatient();
//       ... mouth parts on faceLayer, addMouthPart(...) ...
//       buildNose(); startIdleMotion(); buildBag(); buildToolButtons(); scheduleOpenBag();
//       ... tool sprites ...; buildHintBanner(...); buildNextButton(...); buildLevelButton();
//       scheduleEyeAnimation(3.0f);                     // scenes that blink from the start
//   }
//
// Its touch handlers start with gazeOnTouchBegan / gazeOnTouchMoved (then
// updateReturnDuration) / gazeOnTouchEnded; a pick starts with beginToolPick, a release ends
// with hideHint and flyToolHome, and function_ButtonChange returns what is out (its flag
// cleared, onReturn run, parkOnReturn parked). A loop a scene starts itself goes through
// playOwnLoop, so that leaving the scene stops it.
class PatientScene : public XTLayer {
public:
    // Expressions of the patient.

    // One blink of both eyes (ten lid frames, 0.05 s each).
    void function_EyeAnimation(float dt = 0.0f);
    // Nervous blinking forever: 1.0 s pause, then eight half-blink frames of 0.08 s.
    void function_EyeBlink();
    // Fast nervous blinking forever: the eight frames at 0.09 s, no pause.
    void function_EyeBlink_Speed();
    // Closes one eye.
    void function_EyeCloseL(float dt = 0.0f);
    void function_EyeCloseR(float dt = 0.0f);
    // The flinch: both eyes shut and the face jolts (ears, nose and mouth up, cap and brows
    // down) in 0.1 s.
    void function_EyeClose();
    // Both pupils glide in 0.5 s to fixed points.
    void function_EyeLeft();
    void function_EyeRight();
    void function_EyeOriginal();
    // One of the three glides, at random.
    void function_RandomExp();
    // The relax: every rig part back to rest, eyes open, a blink every 2.0 s.
    void function_CloseToNormal(float dt = 0.0f);
    // The point `radius` from `centre` in the direction `angleDegrees` (0 straight down,
    // 90 to the right).
    static kiln::Vec2 RotateAroundPt(kiln::Vec2 centre, float angleDegrees, float radius);
    // The patient's cry on a double tap: a sound by character, the flinch, the relax 0.5 s
    // later.
    void xtDoubleTapGesture(const kiln::Vec2& point) override;

    // Tray and navigation.

    // Toggles the tray: the tool buttons fly out of the bag (or back into it) one after the
    // other; the lid shows open until Close_Bag.
    void Open_bag(float dt = 0.0f);
    // Shows the closed bag again.
    void Close_Bag(float dt = 0.0f);
    // Hides and disables the navigation, disables the tray (while a tool is out).
    void function_ButtonDisabled();
    // Shows and enables them again.
    void function_ButtonEnabled();
    // Returns every released tool to the tray: its flag cleared, its nodes parked, its
    // button shown again with a jelly wobble; then the controls come back.
    virtual void function_ButtonChange(float dt = 0.0f);
    // Starts the pending tool loops.
    void function_PlayEffects();
    // Next: stops every effect, presses the button and presents the next scene.
    void Next_Action(kiln::Ref* sender);
    // The Back key: to the character selection at once.
    void keyBackClicked() override;
    // The level button: to the character selection, touches and Back key off first.
    void method_one(kiln::Ref* sender);

    // Design factors: window width / 768, height / 1024 and their mean.
    float sx = 1.0f;
    float sy = 1.0f;
    float s = 1.0f;
    kiln::Vec2 designPoint(float x, float y) const { return kiln::Vec2(x * sx, y * sy); }
    kiln::Vec2 designPoint(kiln::Vec2 p) const { return designPoint(p.x, p.y); }

    // Rig state.
    kiln::Vec2 touchPoint;
    kiln::Vec2 faceHome;

    // Rig nodes: null until built, and the head's stay null for a choose_char outside 1 to 4
    // (the operations of the rig then do nothing).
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

    // The open mouth of the tongue scenes, on faceLayer (buildOpenMouthBack,
    // buildOpenMouthFront), and the tongue on its own layer (buildTongueLayer, addTongue); null
    // in a scene that does not build them. The teeth scene uses the lips only.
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

    // Tray and navigation state.
    float trayY = 91.0f;
    int bagFlag = 1;
    float returnDuration = 0.0f;

    // Tray and navigation nodes.
    QELButtonImage* bagButton = nullptr;
    QELButtonImage* bagOpenButton = nullptr;
    QELButtonImage* bagDummyButton = nullptr;
    QELButton* bagMenu = nullptr;
    QELButton* bagOpenMenu = nullptr;
    QELButton* bagDummyMenu = nullptr;
    std::vector<QELMoveMenu*> toolMenus;
    QELImage* hintBanner = nullptr;
    QELButtonImage* nextButton = nullptr;
    QELButton* nextMenu = nullptr;
    QELButtonImage* levelButton = nullptr;
    QELButton* levelMenu = nullptr;

    // Per-scene data, filled by the scene before it builds.
    PatientRigStyle rigStyle;
    std::vector<PatientTool> tools;
    std::vector<PatientLoopSound> loopSounds;
    PatientReturnTiming returnTiming;
    // Makes the scene that Next presents; null: Next stays where it is.
    kiln::Scene* (*nextScene)() = nullptr;

    // Where the closed eyes are shut, for every character, and the nose's rest (design points).
    static constexpr kiln::Vec2 kEyeClosedRPoint{472.0f, 589.0f};
    static constexpr kiln::Vec2 kEyeClosedLPoint{284.0f, 589.0f};
    static constexpr kiln::Vec2 kNosePoint{385.0f, 510.0f};
    // Where the open mouth and the tongue stand (design points).
    static constexpr kiln::Vec2 kLipsPoint{387, 410};
    static constexpr kiln::Vec2 kThroatPoint{386, 410};
    static constexpr kiln::Vec2 kTongueBackPoint{396, 408};
    static constexpr kiln::Vec2 kSmallTonguePoint{395, 408};
    static constexpr kiln::Vec2 kUpperTeethPoint{389, 451};
    static constexpr kiln::Vec2 kLowerTeethPoint{390, 382};
    static constexpr kiln::Vec2 kTonguePoint{410, 359};
    // Screen point where the relax parks the closed-eye sprites.
    static constexpr kiln::Vec2 kClosedEyeParking{430000.0f, 647000.0f};
    // Screen point where a tool's nodes are parked when it is back in the tray.
    static constexpr kiln::Vec2 kToolParking{100000.0f, 100000.0f};
    // Tag of the flinch's jolt moves (joltMove).
    static constexpr int kJoltActionTag = 4101;

    // Leaving the scene ends the tool loops and its own loops (playOwnLoop), as it ends its
    // timers and actions.
    void onExit() override;

    const char* typeName() const override { return "PatientScene"; }

protected:
    PatientScene() = default;

    // Build steps, in the order the scene chooses.

    // Initialises the base layer and the design factors; false when the layer fails.
    bool initPatientScene();
    // "bg.png" at (386, 512).
    void buildBackground();
    // "bg.png" at design point `at` (the feeding scene's stands at (384, 512)).
    void buildBackground(kiln::Vec2 at);
    // bodyLayer and faceLayer, full screen, at the origin; faceHome = (0, 0).
    void buildLayers();
    // Body on bodyLayer and head on faceLayer for choose_char (nothing of the head for a value
    // outside 1 to 4).
    void buildPatient();
    // "Char%d_nose.png" at (385, 510) on faceLayer, after the scene's mouth parts.
    void buildNose();
    // The gentle double bob every 3 s of bodyLayer and faceLayer.
    void startIdleMotion();
    // A part of the scene's mouth taking part in the flinch and the relax.
    void addMouthPart(kiln::Node* node, bool jolts, std::optional<kiln::Vec2> flinchFrom,
                      std::optional<kiln::Vec2> restPoint);
    // The back of the open mouth on faceLayer: throat, tongue root and the uvula at
    // `smallTonguePoint` (design point). The scene may add parts of its own before the front.
    void buildOpenMouthBack(kiln::Vec2 smallTonguePoint = kSmallTonguePoint);
    // The front of the open mouth on faceLayer, over the back: the upper lip's back, the upper
    // teeth, the upper lip, the lower teeth and the lips' side view.
    void buildOpenMouthFront();
    // The open mouth joins the flinch and the relax: every part jolts 10 up from where the
    // set-up put it (the throat from the lips' point, the upper teeth from wherever they are)
    // and the relax puts it back there (the throat to `throatRest`).
    void addOpenMouthParts(kiln::Vec2 throatRest);
    // tongueLayer, full screen, over faceLayer.
    void buildTongueLayer();
    // The tongue on tongueLayer at kTonguePoint, turning about its root.
    void addTongue();
    // The tongue's sway: 5 degrees, -5, back to 0 over 8 s, forever.
    static kiln::Action* tongueSway();
    // The three bag buttons (the closed one slides in from the left in 0.5 s).
    void buildBag();
    // One touch-down menu per tool at (83, trayY), hidden until the bag opens.
    void buildToolButtons();
    // The hint board at (679, 293), hanging from its top edge, folded up (scale y 0).
    void buildHintBanner(const std::string& image);
    // Next "setting_next.png" at (696, 390) with the given item scale.
    void buildNextButton(kiln::Vec2 itemScale, std::function<void(kiln::Ref*)> action);
    // The level button "setting_menu.png" at (70, 850), z 100, tag 1001.
    void buildLevelButton();
    // Schedules Open_bag once after 0.5 s.
    void scheduleOpenBag();
    // Schedules function_EyeAnimation every `interval` seconds (replacing the interval).
    void scheduleEyeAnimation(float interval);
    void unscheduleEyeAnimation();

    // Hooks for the scene's own parts.

    // The flinch's last step (after the brows): the scene's remaining parts.
    virtual void flinchSceneParts() {}
    // The relax's last step: the scene's remaining parts back to rest.
    virtual void relaxSceneParts() {}
    // Returns tool `index` whose held flag is `state` (not 0 or 1); true when the tool is
    // back in the tray (its button is then restored). By default nothing is returned.
    virtual bool returnToolFromState(std::size_t index, int state);

    // Helpers of the tools.

    // Gaze and lean at the start of the scene's touch handlers: store touchPoint, lean the
    // face toward the finger (its idle bob pauses meanwhile), turn the pupils toward it.
    void gazeOnTouchBegan(const kiln::TouchSet& touches);
    void gazeOnTouchMoved(const kiln::TouchSet& touches);
    // faceLayer back home in 0.5 s, then its idle bob again.
    void gazeOnTouchEnded();
    // returnDuration from touchPoint and returnTiming.
    void updateReturnDuration();
    // The common steps of a pick: controls off, "Click.mp3", the button wobbles and shows
    // "blank_button.png", the hint board drops in with the tool's hint.
    void beginToolPick(std::size_t index);
    // The button of tool `index` stops and wobbles (the tap feedback).
    void wobbleToolButton(std::size_t index);
    // The slot of tool `index` shows empty ("blank_button.png") while the tool is out.
    void blankToolButton(std::size_t index);
    // Places a picked tool's sprite at its start (design point) with the jelly wobble.
    void placePickedTool(kiln::Node* sprite, kiln::Vec2 start);
    // Hint board in (back-out scale to s in 2.0 s, with `image`) or out (back-in to (s, 0)).
    void showHint(const std::string& image);
    void hideHint();
    // A released tool flies to `home` (design point) in returnDuration (and hides there when
    // `hideAtHome`); function_ButtonChange follows after the same time.
    void flyToolHome(kiln::Node* sprite, kiln::Vec2 home, bool hideAtHome = false);
    // The button of tool `index` wobbles and shows its image again; the controls come back.
    void restoreToolButton(std::size_t index);
    // The flinch's 0.1 s move of `node` to `target` (window point), tagged as a jolt.
    static void joltMove(kiln::Node* node, kiln::Vec2 target);
    // Ends a jolt of `node` that is still under way (other actions go on), so that the relax
    // that follows a flinch within 0.1 s is not undone by it.
    static void stopJolt(kiln::Node* node);
    // Stops the eyelids' actions and shows the open lid.
    void resetEyelids();
    // Nervous blink after unscheduling the periodic one (fast: function_EyeBlink_Speed).
    void startNervousBlink(bool fast);
    // Shows one eye's pupil, white and lid again and parks its closed sprite.
    void reopenEyeL();
    void reopenEyeR();
    // Resumes or pauses tool loop `index`.
    void resumeLoop(std::size_t index);
    void pauseLoop(std::size_t index);
    // Starts `file` looped as one of the scene's own loops (those loopSounds does not arm):
    // its effect id, kept until stopEffectsAndOwnLoops so that onExit can stop it.
    unsigned playOwnLoop(const std::string& file);
    // Stops every effect; the own loops started so far have ended with them.
    void stopEffectsAndOwnLoops();
    // A tool of the tray: its button and hint images, design x in the tray, pick and held flag.
    static PatientTool makeTool(const std::string& buttonImage, const std::string& hintImage,
                                float trayX, std::function<void(kiln::Ref*)> pick,
                                PatientHeldFlag held = {});
    // Sounds and images of the tools' common steps.
    static constexpr const char* kClickSound = "Click.mp3";
    static constexpr const char* kButtonSound = "btnpress.mp3";
    static constexpr const char* kBlankButton = "blank_button.png";
    static kiln::AudioEngine* audio();
    // Whether the bounding boxes of `a` and `b` meet; false when either is null.
    static bool overlaps(const kiln::Node* a, const kiln::Node* b);
    // Whether `point` (in the node's parent space) is in the node's bounding box; false for null.
    static bool contains(const kiln::Node* node, kiln::Vec2 point);
    // `pattern` with its "%d" replaced by `n` ("injury%d.png" with 3 is "injury3.png").
    static std::string numbered(const std::string& pattern, int n);
    // The patient's image for `pattern` with "%d" replaced by choose_char ("Char%d_Face.png").
    static std::string patientImage(const std::string& pattern);
    // A sprite of `file` at design point (x, y), scaled (sx, sy), added to `parent` (when not
    // null) at z `zOrder`. Never null: a file that cannot be loaded (the texture cache logs
    // it) gives an empty sprite in its place, so the scene plays on without it.
    QELImage* addImage(kiln::Node* parent, const std::string& file, float x, float y,
                       int zOrder = 0);
    // An image button calling `action`; never null (an empty button when `file` is missing).
    static QELButtonImage* addButton(const std::string& file,
                                     std::function<void(kiln::Ref*)> action);
    // A frame animation of `names` (image files), `delay` seconds per frame.
    static kiln::Animate* frameAnimation(float delay, const std::vector<std::string>& names);
    // The tap feedback: the jelly wobble (0.1 s steps, no delay).
    static void jelly(kiln::Node* node);

private:
    // The pupils toward touchPoint at `radii` (sy units) around `centres`, by character.
    void turnPupils(const std::array<float, 4>& radii, const PatientRigStyle::EyeCentres& centres);
    // Runs the idle bob on `layer`.
    void idleBob(kiln::Node* layer);
    // The press wobble of a navigation button.
    void pressAnimation(kiln::Node* item);
    bool hasHead() const { return face != nullptr; }

    std::vector<PatientMouthPart> m_mouthParts;
    // Effect ids of the own loops started since the last stopEffectsAndOwnLoops.
    std::vector<unsigned> m_ownLoopIds;
};
