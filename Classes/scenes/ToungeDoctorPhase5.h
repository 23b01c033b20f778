#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "DesignSpace.h"
#include "PatientNavigation.h"
#include "Phase5Bag.h"
#include "QELSceneCreators.h"
#include "SceneKit.h"
#include "SpotlightJoystick.h"
#include "ToolLoops.h"
#include "ToolTray.h"
#include "TouchHold.h"
#include "actions/Action.h"
#include "base/RefPtr.h"
#include "base/Types.h"
#include "scene/Layer.h"

namespace kiln {
class Menu;
class Node;
class ParticleSystem;
class Ref;
class Scene;
}  // namespace kiln
class QELButton;
class QELButtonImage;
class QELImage;

// The fifth treatment scene: the mouth in the dark, seen only through a spotlight that an
// on-screen joystick steers. A bag holds four tools: a laser for three pimples (it works
// anywhere), and a bug drill (four bugs), a cotton stick (three dust spots) and a tube (two
// laser wounds) that work only under the spotlight. Each qualifying move takes 3 off a target's
// opacity; the move that finds it at 0 removes it with a particle burst, and each group that is
// gone is rewarded once with sounds and a star burst. A tool serves for one drag: every touch
// end puts the chosen tools back. Next leads to the feeding scene; the Back key to the
// character selection.
//
// It is built from the patient scenes' parts where it works as they do: its layout is in the
// design space (DesignSpace), its tools are tool objects (PatientTool) whose buttons the tray
// part (ToolTray) makes and flies home, its loops are the loops part's (ToolLoops), Next is the
// navigation part's (PatientNavigation), and the helpers the treatment scenes share are
// SceneKit's; its own bag (Phase5Bag) opens and closes the tray.
//
// Every node is owned by the scene graph; the references below are only kept. They and the
// state are public so that tests and the player's scene dumps can read them; only the scene's
// operations change them.
class ToungeDoctorPhase5 : public QELSceneCreators<ToungeDoctorPhase5, kiln::Layer>,
                           public SceneKit {
public:
    static constexpr std::size_t kPimples = 3;
    static constexpr std::size_t kBugs = 4;
    static constexpr std::size_t kDustSpots = 3;
    static constexpr std::size_t kWounds = 2;
    // The tools, in bag order (also the order of tray.tools).
    enum Tool : std::size_t { kLaser, kBugDrill, kCottonStick, kTube, kTools };

    // Where a tool button stands when the bag is open, and where its tool is placed when
    // chosen and flies back to (design points), in bag order.
    static constexpr std::array<kiln::Vec2, kTools> kToolPoints{
        {{235, 85}, {385, 85}, {535, 85}, {685, 85}}};
    // Where the bag and the closed tool buttons stand (design point).
    static constexpr kiln::Vec2 kBagPoint{85, 85};
    // Where the bag menus wait before the bag first opens (design point).
    static constexpr kiln::Vec2 kBagStart{-85, 85};
    // Where unused sprites wait (raw point, outside the window).
    static constexpr kiln::Vec2 kParking{10000, 10000};
    // Opacity a qualifying move takes off a target.
    static constexpr int kWearStep = 3;

    // The bag: opens it (the tool buttons slide out) or closes it (they slide back in).
    void BTN_Bag1Action(kiln::Ref* sender);
    // The bag items' image changes while the bag opens or closes.
    void Bag1_OpenMove_Animation();
    void Bag1_CloseMove_Animation();

    // Tool buttons (touch-down menus): choose the tool; it then follows the dragging finger.
    void BTN_LaserAction(kiln::Ref* sender);
    void BTN_BugDrillAction(kiln::Ref* sender);
    void BTN_CottonStickAction(kiln::Ref* sender);
    void BTN_TubeAction(kiln::Ref* sender);
    // A chosen tool's button shows the blank image.
    void Laser_Close_Animation();
    void BugDrill_Close_Animation();
    void CottonStick_Close_Animation();
    void Tube_Close_Animation();
    // A tool back at its button: the button's own image again, the bag usable again, every
    // effect stopped (the drill also gives the pending second bug burst first).
    void Laser_Open_Animation();
    void BugDrill_Open_Animation();
    void CottonStick_Open_Animation();
    void Tube_Open_Animation();

    // Touches (while the joystick is held, of its finger alone: touchHold), the first of the
    // set in scene coordinates: a touch down on the knob takes the joystick; moves steer the
    // spotlight and drag the chosen tools over their targets; the end lets go of the joystick and
    // puts the tools back.
    void ccTouchesBegan(const kiln::TouchSet& touches, kiln::Event* event);
    void ccTouchesMoved(const kiln::TouchSet& touches, kiln::Event* event);
    void ccTouchesEnded(const kiln::TouchSet& touches, kiln::Event* event);
    void touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;
    // A cancelled touch ends like a lifted finger, so no tool, loop or joystick push outlives
    // it.
    void touchesCancelled(const kiln::TouchSet& touches, kiln::Event* event) override;

    // Sends every chosen tool back to its button; run at every touch end.
    void Reset_Flag();
    // Every frame: moves the spotlight by spotVelocity while the joystick is held, never out
    // of the window. The step is per frame, whatever dt is.
    void flying(float dt);

    // Area of the triangle P1 P2 P3 by Heron's formula.
    static float HeronsFormula(float x1, float y1, float x2, float y2, float x3, float y3);
    // Whether P lies in the triangle P1 P2 P3: works out the four areas and answers false,
    // which leaves the joystick's centre square a dead zone.
    static bool TriangleFormula(float x1, float y1, float x2, float y2, float x3, float y3,
                                float px, float py);

    // Next: stops the effects, presses the button and goes to the feeding scene at once.
    void NextAction(kiln::Ref* sender);
    // The Back key: to the character selection at once.
    void keyBackClicked() override;

    void onExit() override;

    const char* typeName() const override { return "ToungeDoctorPhase5"; }

    // The design space: the window's factors (space.sx, space.sy, space.s), set by init.
    DesignSpace space;

    // Scene state.
    kiln::Vec2 touchPoint;
    // The finger that holds the joystick (from the down on the knob until it lifts).
    TouchHold touchHold;
    kiln::Size winSize;
    bool laserActive = false;
    bool drillActive = false;
    bool stickActive = false;
    bool tubeActive = false;
    bool laserSoundPending = false;
    bool drillSoundPending = false;
    std::array<bool, kPimples> pimpleDone{};
    std::array<bool, kBugs> bugDone{};
    std::array<bool, kDustSpots> dustDone{};
    std::array<bool, kWounds> woundDone{};
    bool pimpleRewardGiven = false;
    bool bugRewardGiven = false;
    bool dustRewardGiven = false;
    bool woundRewardGiven = false;
    bool bugRewardPending = false;

    // The parts: the tools (in bag order) with their buttons, their loops and Next.
    ToolTray tray;
    ToolLoops loops;
    PatientNavigation navigation;

    // Nodes (null until built).
    QELImage* background = nullptr;
    QELImage* hintBanner = nullptr;
    // The bag of tools, and the tools' buttons and menus in bag order.
    Phase5Bag bag{*this};
    QELImage* laserLight = nullptr;
    QELImage* laser = nullptr;
    QELImage* bugDrill = nullptr;
    QELImage* cottonStick = nullptr;
    QELImage* tube = nullptr;
    std::array<QELImage*, kPimples> pimples{};
    std::array<QELImage*, kBugs> bugs{};
    std::array<QELImage*, kDustSpots> dustSpots{};
    std::array<QELImage*, kWounds> laserWounds{};
    // The spotlight and its joystick.
    SpotlightJoystick spotlight{*this};

    // The frame animations kept for reuse: the laser light's and the drill's.
    kiln::RefPtr<kiln::Action> laserLightAnimation;
    kiln::RefPtr<kiln::Action> bugDrillAnimation;

    // Start colours of the bugs' star bursts (8-bit red, green, blue), bug 1 to 4.
    static constexpr std::array<kiln::Color3B, kBugs> kBugBurstColours{
        {{60, 114, 0}, {241, 50, 16}, {206, 30, 12}, {29, 47, 49}}};

protected:
    friend QELSceneCreators<ToungeDoctorPhase5, kiln::Layer>;
    friend class SpotlightJoystick;
    friend class Phase5Bag;
    friend struct QELCreateAccess;
    ToungeDoctorPhase5() = default;
    ~ToungeDoctorPhase5() override;
    bool init() override;

private:
    // A repeat-forever frame animation of the files, `delay` seconds a frame.
    static kiln::Action* foreverFrames(float delay, const std::vector<std::string>& files);

    // The four tools: buttons, hints, picks, flags, points, and their returns (the sprites are
    // added once built).
    void defineTools();
    void Injury_Button_Create();
    // What every tool button does: the Next button shrinks away, the button blanks, the
    // sprite pops up at its point and the hint banner grows with the tool's hint.
    void chooseTool(Tool tool);
    // Puts a chosen tool's sprite back at its button (its release steps first; the flight home
    // of the tray, in 0.5 s) and restores the button half a second later (the tool's return:
    // its *_Open_Animation).
    void returnTool(Tool tool);
    // The tool is back: its button shows its own image, the bag is usable again and every
    // effect stops.
    void restoreButton(Tool tool);
    // Wears the targets that `tool` touches; a removed target throws `particle`.
    template <std::size_t N>
    void wearTargets(QELImage* tool, std::array<QELImage*, N>& targets, std::array<bool, N>& done,
                     bool needsSpotlight, const char* particle, bool tinted);
    // "Thank_You.mp3", "Smile_Clean_Girl_Boy.mp3" and a star burst at `at`.
    void giveReward(kiln::Vec2 at);
    kiln::ParticleSystem* addBurst(const char* plist, kiln::Vec2 at);
    kiln::ParticleSystem* addTintedBurst(const char* plist, kiln::Vec2 at, kiln::Color3B colour);
};
