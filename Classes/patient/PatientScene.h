#pragma once

#include <cstddef>
#include <string>

#include "DesignSpace.h"
#include "Globals.h"
#include "HintBoard.h"
#include "PatientNavigation.h"
#include "PatientRig.h"
#include "QELCreate.h"
#include "SceneFlow.h"
#include "SceneKit.h"
#include "ToolHands.h"
#include "ToolLoops.h"
#include "ToolTray.h"
#include "TouchHold.h"
#include "XTLayer.h"
#include "base/Types.h"
#include "scene/Scene.h"

namespace kiln {
class Node;
class Ref;
}  // namespace kiln

// How long a released tool takes to fly back, chosen on every touch moved.
struct PatientReturnTiming {
    float farDuration = 1.0f;
    float nearDuration = 0.55f;
    // Design x beyond which the far duration applies.
    float thresholdX = 350.0f;
    // Compare with thresholdX·sx (true) or with thresholdX in window points (false).
    bool thresholdScaled = false;
};

// A mouth-treatment scene, composed of its parts: the design space (space), the patient (rig),
// the tool tray (tray), the hint board (hint), the navigation controls (navigation), the
// looping sounds (loops) and the tools' touch dispatch (hands). It runs the set-up skeleton
// below and holds the operations the treatment scenes share under the game's own names for
// them, each a short composition of the parts; for everything else a scene uses the parts
// themselves. A scene derives from it through PatientSceneCreators<Some_View>, fills the
// skeleton's steps and writes its own tools and touch handlers; its mouth parts join the
// flinch and the relax through rig.addMouthPart and the flinchSceneParts / relaxSceneParts
// hooks.
class PatientScene : public XTLayer, public SceneKit {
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

    // Every phase passes the hold (touchHold) before the gesture layer: while a finger holds a
    // tool (or another of the scene's dragged things, holdsSomething), the scene follows that
    // finger alone and other fingers pass it by; a finger that begins or moves while nothing
    // is held takes hold once the phase leaves something in hand. A cancel of the holding
    // finger is its release (the scene's touch end, without gestures); other cancels get no
    // handling.
    void touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesCancelled(const kiln::TouchSet& touches, kiln::Event* event) override;
    // Whether something is in hand: a tool of the tray (hands.anyHeld()); scenes with dragged
    // things of their own add them.
    virtual bool holdsSomething() const { return hands.anyHeld(); }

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

    // The parts. The design factors (space.sx, space.sy, space.s) are the window's, set by
    // initPatientScene.
    DesignSpace space;
    PatientRig rig;
    ToolTray tray;
    HintBoard hint;
    PatientNavigation navigation;
    ToolLoops loops;
    ToolHands hands{tray, loops};
    // The finger that holds what the scene drags (see touchesBegan).
    TouchHold touchHold;

    // The last touch, in scene coordinates.
    kiln::Vec2 touchPoint;
    // How long the tool let go of last takes to fly back (set on every touch moved).
    float returnDuration = 0.0f;

    // Per-scene data, filled in defineScene (beside the parts' own: rig.style, tray.tools,
    // loops.sounds, hands' orders).
    PatientReturnTiming returnTiming;
    // The scene's place in the game's flow: where Next, the level button and Back lead.
    SceneId sceneId = SceneId::Teeth;

    // Screen point where a tool's nodes are parked when it is back in the tray.
    static constexpr kiln::Vec2 kToolParking{100000.0f, 100000.0f};

    // Leaving the scene ends the tool loops and its own loops (loops.playOwn), as it ends its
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
    //      loops.sounds, returnTiming, sceneId) and its own state;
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
    // are set in defineScene; a scene's own handlers call hands.grab(touchPoint) and
    // hands.drag(touchPoint, space), and a tool's work reports hands.targetWorked()).

    // The first step of a touch end, after the gaze and before the tools are let go.
    virtual void beforeToolRelease() {}
    // The hands' release: each held tool's release steps, the hint board folds up (unless the
    // tool shows none), the sprite flies home (and function_ButtonChange follows).
    void releaseTools();
    // Places a picked tool's sprite at its home with the jelly wobble.
    void placePickedTool(std::size_t index);

    // A touch that begins or moves, through the hold to the gesture layer; the first touch
    // passed takes hold when the phase left something in hand.
    void passHeldTouches(kiln::TouchPhase phase, const kiln::TouchSet& touches, kiln::Event* event);

    // Helpers of the tools.

    // Gaze and lean at the start of the scene's touch handlers: store touchPoint, then the
    // rig's gaze (a touch end: rig.gazeEnded()).
    void gazeOnTouchBegan(const kiln::TouchSet& touches);
    void gazeOnTouchMoved(const kiln::TouchSet& touches);
    // returnDuration from touchPoint and returnTiming.
    void updateReturnDuration();
    // The common steps of a pick: controls off, "Click.mp3", the button wobbles and shows
    // "blank_button.png", the hint board drops in with the tool's hint.
    void beginToolPick(std::size_t index);
    // Places a picked tool's sprite at its start (design point) with the jelly wobble.
    void placePickedTool(kiln::Node* sprite, kiln::Vec2 start);
    // The button of tool `index` wobbles and shows its image again; the controls come back.
    void restoreToolButton(std::size_t index);
    // Nervous blink after unscheduling the periodic one (fast: function_EyeBlink_Speed).
    void startNervousBlink(bool fast);

private:
    template <class Derived>
    friend class PatientSceneCreators;

    // The patient the scene is built for, 1 to 4 (given by the creators).
    int m_patient = 0;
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
