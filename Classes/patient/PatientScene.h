#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DesignSpace.h"
#include "Globals.h"
#include "HintBoard.h"
#include "PatientNavigation.h"
#include "PatientRig.h"
#include "QELCreate.h"
#include "SceneFlow.h"
#include "ToolHands.h"
#include "ToolLoops.h"
#include "ToolTray.h"
#include "XTLayer.h"
#include "base/Types.h"
#include "scene/Scene.h"

namespace kiln {
class Action;
class Animate;
class AudioEngine;
class Node;
class Ref;
}  // namespace kiln
class QELButtonImage;
class QELImage;

// How long a released tool takes to fly back, chosen on every touch moved.
struct PatientReturnTiming {
    float farDuration = 1.0f;
    float nearDuration = 0.55f;
    // Design x beyond which the far duration applies.
    float thresholdX = 350.0f;
    // Compare with thresholdX·sx (true) or with thresholdX in window points (false).
    bool thresholdScaled = false;
};

// A mouth-treatment scene, composed of its parts: the patient (rig), the tool tray (tray), the
// hint board (hint), the navigation controls (navigation), the looping sounds (loops) and the
// tools' touch dispatch (hands). It runs the set-up skeleton below and holds the operations
// the treatment scenes share under the game's own names for them, each a short composition of
// the parts. A scene derives from it through PatientSceneCreators<Some_View>, fills the
// skeleton's steps and writes its own tools and touch handlers; its mouth parts join the
// flinch and the relax through addMouthPart and the flinchSceneParts / relaxSceneParts hooks.
class PatientScene : public XTLayer {
public:
    // Expressions of the patient (the rig's, with the scene's own parts and timers).

    void function_EyeAnimation(float dt = 0.0f);
    void function_EyeBlink();
    void function_EyeBlink_Speed();
    void function_EyeCloseL(float dt = 0.0f);
    void function_EyeCloseR(float dt = 0.0f);
    // The flinch, then flinchSceneParts.
    void function_EyeClose();
    void function_EyeLeft();
    void function_EyeRight();
    void function_EyeOriginal();
    void function_RandomExp();
    // The relax, a blink every 2.0 s from now, then relaxSceneParts.
    void function_CloseToNormal(float dt = 0.0f);
    static kiln::Vec2 RotateAroundPt(kiln::Vec2 centre, float angleDegrees, float radius);
    // The patient's cry on a double tap: a sound by character, the flinch, the relax 0.5 s
    // later.
    void xtDoubleTapGesture(const kiln::Vec2& point) override;

    // Touches: the gaze, then the tools' dispatch (a scene with touches of its own overrides
    // them). A touch that begins takes hold of every grabbable tool whose sprite it is on; a
    // move first sets returnDuration, then drags the held tools in handOrder; the end lets
    // them go (beforeToolRelease first).
    using XTLayer::xtTouchesBegan;
    using XTLayer::xtTouchesEnded;
    using XTLayer::xtTouchesMoved;
    void xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    void xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    void xtTouchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;

    // Tray and navigation.

    // "On bag.mp3" and the tray toggles; Close_Bag follows (0.8 s after an opening, 1.0 s
    // after a closing).
    void Open_bag(float dt = 0.0f);
    void Close_Bag(float dt = 0.0f);
    // Navigation hidden and the tray off while a tool is out; both back.
    void function_ButtonDisabled();
    void function_ButtonEnabled();
    // Returns every released tool to the tray: its flag cleared, its nodes parked, its
    // button shown again with a jelly wobble; then the controls come back.
    virtual void function_ButtonChange(float dt = 0.0f);
    // Starts the pending tool loops.
    void function_PlayEffects();
    // Next: stops every effect, presses the button and moves on in the game's flow.
    void Next_Action(kiln::Ref* sender);
    // The Back key: to the character selection at once.
    void keyBackClicked() override;
    // The level button: to the character selection, touches and Back key off first.
    void method_one(kiln::Ref* sender);

    // The parts.
    PatientRig rig;
    ToolTray tray;
    HintBoard hint;
    PatientNavigation navigation;
    ToolLoops loops;
    ToolHands hands{tray, loops};

    // Design factors: window width / 768, height / 1024 and their mean.
    float sx = 1.0f;
    float sy = 1.0f;
    float s = 1.0f;
    kiln::Vec2 designPoint(float x, float y) const { return kiln::Vec2(x * sx, y * sy); }
    kiln::Vec2 designPoint(kiln::Vec2 p) const { return designPoint(p.x, p.y); }

    // The last touch, in scene coordinates.
    kiln::Vec2 touchPoint;
    // How long the tool let go of last takes to fly back (set on every touch moved).
    float returnDuration = 0.0f;

    // Per-scene data, filled in defineScene: the tools' loops (the loops part's).
    std::vector<PatientLoopSound>& loopSounds = loops.sounds;
    PatientReturnTiming returnTiming;
    // The scene's place in the game's flow: where Next, the level button and Back lead.
    SceneId sceneId = SceneId::Teeth;

    // Screen point where a tool's nodes are parked when it is back in the tray.
    static constexpr kiln::Vec2 kToolParking{100000.0f, 100000.0f};
    // The rig's design points, for the scenes' mouth parts.
    static constexpr kiln::Vec2 kEyeClosedRPoint = PatientRig::kEyeClosedRPoint;
    static constexpr kiln::Vec2 kEyeClosedLPoint = PatientRig::kEyeClosedLPoint;
    static constexpr kiln::Vec2 kNosePoint = PatientRig::kNosePoint;
    static constexpr kiln::Vec2 kLipsPoint = PatientRig::kLipsPoint;
    static constexpr kiln::Vec2 kThroatPoint = PatientRig::kThroatPoint;
    static constexpr kiln::Vec2 kTongueBackPoint = PatientRig::kTongueBackPoint;
    static constexpr kiln::Vec2 kSmallTonguePoint = PatientRig::kSmallTonguePoint;
    static constexpr kiln::Vec2 kUpperTeethPoint = PatientRig::kUpperTeethPoint;
    static constexpr kiln::Vec2 kLowerTeethPoint = PatientRig::kLowerTeethPoint;
    static constexpr kiln::Vec2 kTonguePoint = PatientRig::kTonguePoint;
    static constexpr kiln::Vec2 kClosedEyeParking = PatientRig::kClosedEyeParking;
    static constexpr int kJoltActionTag = PatientRig::kJoltActionTag;

    // Leaving the scene ends the tool loops and its own loops (playOwnLoop), as it ends its
    // timers and actions.
    void onExit() override;

    const char* typeName() const override { return "PatientScene"; }

    // The patient the scene was built for: 1 to 4 (another value builds no head).
    int patient() const { return m_patient; }

protected:
    PatientScene() = default;

    // The set-up every treatment scene runs, in this order of named steps:
    //   1. the base layer and the design factors (initPatientScene);
    //   2. defineScene: the scene's data (the step data below, rig.style, tray.tools,
    //      loopSounds, returnTiming, sceneId) and its own state;
    //   3. the analytics screen (screenName), the home-screen pop-up off unless
    //      popupOffAtEnd, the Back key and touches on;
    //   4. buildRig: background, body and face layers (and the tongue's, with
    //      usesTongueLayer), the patient, buildMouthParts, the nose, buildOverMouth, then
    //      startMotion;
    //   5. the tray: bag and tool buttons (with tools only);
    //   6. buildSceneParts: the tool sprites, hint board, Next and whatever else the scene
    //      shows;
    //   7. the periodic blink (every blinkInterval seconds; none when 0), the promotion's More
    //      button hidden (and the pop-up off with popupOffAtEnd), the level button, and
    //      Open_bag scheduled 0.5 s ahead (with tools only).
    bool init() override;

    // Step data, filled in defineScene.
    std::string screenName;
    bool popupOffAtEnd = false;
    bool usesTongueLayer = false;
    float blinkInterval = 3.0f;

    // Step hooks.
    virtual void defineScene() {}
    virtual void buildRig();
    virtual void buildMouthParts() {}
    virtual void buildOverMouth() {}
    virtual void startMotion() { rig.startIdleMotion(); }
    virtual void buildSceneParts() {}

    // Initialises the base layer, the design factors and the rig; false when the layer fails.
    bool initPatientScene();

    // Build steps of the parts, for the scenes' own steps.
    void buildHintBanner(const std::string& image) { hint.build(this, m_space, image); }
    void buildNextButton(kiln::Vec2 itemScale, std::function<void(kiln::Ref*)> action) {
        navigation.buildNext(this, m_space, itemScale, std::move(action));
    }
    void addMouthPart(kiln::Node* node, bool jolts, std::optional<kiln::Vec2> flinchFrom,
                      std::optional<kiln::Vec2> restPoint) {
        rig.addMouthPart(node, jolts, flinchFrom, restPoint);
    }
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

    // The tools' touch dispatch (the hands part: its handOrder, releaseOrder and grabOnlyOne
    // are set in defineScene).

    // The first step of a touch end, after the gaze and before the tools are let go.
    virtual void beforeToolRelease() {}
    // The hands' grab at touchPoint.
    void grabTools();
    // The hands' drag to touchPoint; false when a tool's allowDrag ended the dispatch.
    bool dragTools();
    // The hands' release: each held tool's release steps, the hint board folds up (unless the
    // tool shows none), the sprite flies home (and function_ButtonChange follows).
    void releaseTools();
    // Reported by a tool's work for each target the move works: its loop follows (ToolHands).
    void targetWorked() { hands.targetWorked(); }
    // Places a picked tool's sprite at its home with the jelly wobble.
    void placePickedTool(std::size_t index);

    // Helpers of the tools.

    // Gaze and lean at the start of the scene's touch handlers: store touchPoint, then the
    // rig's gaze.
    void gazeOnTouchBegan(const kiln::TouchSet& touches);
    void gazeOnTouchMoved(const kiln::TouchSet& touches);
    void gazeOnTouchEnded() { rig.gazeEnded(); }
    // returnDuration from touchPoint and returnTiming.
    void updateReturnDuration();
    // The common steps of a pick: controls off, "Click.mp3", the button wobbles and shows
    // "blank_button.png", the hint board drops in with the tool's hint.
    void beginToolPick(std::size_t index);
    void wobbleToolButton(std::size_t index) { tray.wobbleButton(index); }
    void blankToolButton(std::size_t index) { tray.blankButton(index); }
    // Places a picked tool's sprite at its start (design point) with the jelly wobble.
    void placePickedTool(kiln::Node* sprite, kiln::Vec2 start);
    void showHint(const std::string& image) { hint.show(image); }
    void hideHint() { hint.hide(); }
    // A released tool flies to `home` (design point) in returnDuration (and hides there when
    // `hideAtHome`); function_ButtonChange follows after the same time.
    void flyToolHome(kiln::Node* sprite, kiln::Vec2 home, bool hideAtHome = false);
    // The button of tool `index` wobbles and shows its image again; the controls come back.
    void restoreToolButton(std::size_t index);
    // Nervous blink after unscheduling the periodic one (fast: function_EyeBlink_Speed).
    void startNervousBlink(bool fast);
    void resetEyelids() { rig.resetEyelids(); }
    void reopenEyeL() { rig.reopenEyeL(); }
    void reopenEyeR() { rig.reopenEyeR(); }
    // Starts `file` looped as one of the scene's own loops (those loopSounds does not arm):
    // its effect id, kept until stopEffectsAndOwnLoops so that onExit can stop it.
    unsigned playOwnLoop(const std::string& file) { return loops.playOwn(file); }
    // Stops every effect; the own loops started so far have ended with them.
    void stopEffectsAndOwnLoops() { loops.stopAll(); }
    static PatientTool makeTool(const std::string& buttonImage, const std::string& hintImage,
                                float trayX, std::function<void(kiln::Ref*)> pick,
                                PatientHeldFlag held = {}) {
        return ToolTray::makeTool(buttonImage, hintImage, trayX, std::move(pick), held);
    }
    // Sounds of the tools' common steps.
    static constexpr const char* kClickSound = "Click.mp3";
    static constexpr const char* kButtonSound = "btnpress.mp3";
    static constexpr const char* kBlankButton = ToolTray::kBlankButton;
    static kiln::AudioEngine* audio();
    // Whether the bounding boxes of `a` and `b` meet; false when either is null.
    static bool overlaps(const kiln::Node* a, const kiln::Node* b);
    // Whether `point` (in the node's parent space) is in the node's bounding box; false for null.
    static bool contains(const kiln::Node* node, kiln::Vec2 point);
    // `pattern` with its "%d" replaced by `n` ("injury%d.png" with 3 is "injury3.png").
    static std::string numbered(const std::string& pattern, int n);
    std::string patientImage(const std::string& pattern) const { return rig.patientImage(pattern); }
    // A sprite of `file` at design point (x, y), scaled (sx, sy), added to `parent` (when not
    // null) at z `zOrder`; never null (DesignSpace).
    QELImage* addImage(kiln::Node* parent, const std::string& file, float x, float y,
                       int zOrder = 0) {
        return m_space.image(parent, file, x, y, zOrder);
    }
    static QELButtonImage* addButton(const std::string& file,
                                     std::function<void(kiln::Ref*)> action) {
        return DesignSpace::button(file, std::move(action));
    }
    static kiln::Animate* frameAnimation(float delay, const std::vector<std::string>& names) {
        return DesignSpace::frameAnimation(delay, names);
    }
    static void jelly(kiln::Node* node) { DesignSpace::jelly(node); }
    static kiln::Action* tongueSway() { return PatientRig::tongueSway(); }
    static void joltMove(kiln::Node* node, kiln::Vec2 target) {
        PatientRig::joltMove(node, target);
    }
    static void stopJolt(kiln::Node* node) { PatientRig::stopJolt(node); }

private:
    template <class Derived>
    friend class PatientSceneCreators;

    // The patient the scene is built for, 1 to 4 (given by the creators).
    int m_patient = 0;
    DesignSpace m_space;
};

// The creators of a treatment scene: `Derived` derives from PatientSceneCreators<Derived> and
// befriends it and QELCreateAccess. The patient is handed to the scene before it builds; the
// creators without one build for the patient chosen on the character selection.
template <class Derived>
class PatientSceneCreators : public PatientScene {
public:
    static kiln::Scene* scene() { return scene(choose_char); }
    // A new scene holding one Derived layer (an empty scene when the layer fails to init).
    static kiln::Scene* scene(int patient) {
        kiln::Scene* scene = kiln::Scene::create();
        if (Derived* layer = create(patient))
            scene->addChild(layer);
        return scene;
    }
    static Derived* create() { return create(choose_char); }
    // Autoreleased; null when init fails (the layer is then freed).
    static Derived* create(int patient) {
        return qel::create<Derived>([patient](Derived& layer) {
            layer.m_patient = patient;
            return QELCreateAccess::init(layer);
        });
    }

protected:
    PatientSceneCreators() = default;
};
