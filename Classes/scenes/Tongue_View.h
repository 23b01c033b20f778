#pragma once

#include <array>
#include <cstddef>

#include "PatientScene.h"
#include "TongueForks.h"

namespace kiln {
class Scene;
}
class BandAidGlobalView;
class QELImage;
class QELLayer;
class QELParticle;

// The second treatment scene: the patient's tongue is out with three forks stuck in it and
// three germs crawling on it; two wounds show beside the mouth, a pain mark sits by its corner
// and the mouth holds a little water. The forks are pulled out by hand (the skin stretches
// until the fork comes free, then it is thrown away) and the germs are tapped away. The tray
// offers ice (wears the pain mark away), a water sprayer and a dryer (raise and lower the
// water), an injury spray (turns the wounds white) and bandages (a colour is chosen in the
// bandage colour view, and the wound heals about eleven seconds later). Nothing has to be
// finished: Next leads to the tongue cleaning scene at any time; the level button and the Back
// key lead to the character selection.
class Tongue_View : public PatientSceneCreators<Tongue_View> {
public:
    // Tray order, also the order of tools.
    enum Tool : std::size_t {
        kIceTool,
        kWaterSprayTool,
        kDryerTool,
        kInjurySprayTool,
        kBandageTool
    };
    // Order of loops.sounds (and the order function_PlayEffects starts them in).
    enum Loop : std::size_t { kShowerLoop, kDryerLoop, kSprayLoop };

    // Injuries 1 and 3 show; injury 2 (index 1) stays parked.
    static constexpr std::size_t kInjuries = 3;

    // Tool picks, run by the tray buttons at the touch-down.
    void function_Ice(kiln::Ref* sender);
    void function_WaterSpray(kiln::Ref* sender);
    // Offers the dryer below the tray; it is held only once it is touched.
    void function_WaterDry(kiln::Ref* sender);
    void function_Spray(kiln::Ref* sender);
    void function_Bandage(kiln::Ref* sender);

    using XTLayer::xtTouchesBegan;
    using XTLayer::xtTouchesEnded;
    using XTLayer::xtTouchesMoved;
    // A living germ under the finger is blasted (and nothing else happens); otherwise a fork
    // under it is grabbed and a tool sprite under it is held.
    void xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    // The grabbed fork stretches its skin and comes out; the held tool follows the finger.
    void xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    // A fork still in springs back, a pulled one is thrown away; the tool flies back.
    void xtTouchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;
    // A fork being pulled is in hand too: it follows its finger alone.
    bool holdsSomething() const override {
        return PatientScene::holdsSomething() || tongueForks.forkDragActive;
    }

    // Set-up steps of the forks and germs (after the hint board and Next): four skins and
    // forks on tongueLayer, forks 0-2 placed; the three germs and the blast sprite, the
    // crawling loop started; the germs' frames, sway and pulse, forever.
    void forkCreate();
    void smallGemsCreate();
    void smallGemsAnimation();
    // Every second: one fork chosen at random (or none) wiggles, unless it is being carried.
    void forkRotate(float dt = 0.0f);
    // Throws pulled fork `k` down off the screen, turning and shrinking; hidden after 2.5 s.
    void forkAnimation(std::size_t k);
    // Germ `i` fades out and the blast, tinted with its colour, bursts where it was.
    void blastAnimation(std::size_t i);

    // The bandage colour chain: the colour view on top of the scene (z 700), the tray back 1 s
    // after the placement, the chosen colour on the placed bandage once the view has closed,
    // and the wound's healing on the eleventh second after that.
    void BandagesClassCall();
    void Bandages_Open_Animation();
    void BandagesSelectCheck(float dt = 0.0f);
    void Bandages1RemoveCounter(float dt = 0.0f);
    void Bandages3RemoveCounter(float dt = 0.0f);

    // The tools' looped sounds (framework loops.sounds under the scene's names).
    bool& showerSoundPending() { return loops.sounds[kShowerLoop].soundPending; }
    bool& dryerSoundPending() { return loops.sounds[kDryerLoop].soundPending; }
    bool& spraySoundPending() { return loops.sounds[kSprayLoop].soundPending; }
    unsigned showerSoundId() const { return loops.sounds[kShowerLoop].id; }
    unsigned dryerSoundId() const { return loops.sounds[kDryerLoop].id; }
    unsigned spraySoundId() const { return loops.sounds[kSprayLoop].id; }

    // Design points.
    static constexpr kiln::Vec2 kWaterPoint{391, 368};
    static constexpr kiln::Vec2 kWaterRaisedPoint{391, 390};
    static constexpr kiln::Vec2 kPainPoint{222, 382};
    static constexpr kiln::Vec2 kInjury1Point{244, 453};
    static constexpr kiln::Vec2 kInjury3Point{492, 412};
    static constexpr std::array<kiln::Vec2, 3> kForkSkinPoints{
        {{197, 324}, {265, 265}, {307, 387}}};
    static constexpr std::array<kiln::Vec2, 3> kForkPoints{{{198, 314}, {266, 255}, {308, 377}}};
    static constexpr std::array<kiln::Vec2, TongueForks::kGerms> kGermPoints{
        {{216, 308}, {275, 394}, {375, 412}}};
    // Where each tool is put when picked, and where it flies back to.
    static constexpr kiln::Vec2 kIceHome{210, 91};
    static constexpr kiln::Vec2 kSprayerPicked{580, -9};
    static constexpr kiln::Vec2 kSprayerHome{600, 0};
    static constexpr kiln::Vec2 kDryerOffered{510, -150};
    static constexpr kiln::Vec2 kDryerHome{510, -100};
    static constexpr kiln::Vec2 kInjurySprayHome{585, 91};
    static constexpr kiln::Vec2 kBandageHome{705, 91};
    // Limits of the water tools: left of this x the sprayer, above this y the dryer, stays put.
    static constexpr float kSprayerLeftLimit = 224.0f;
    static constexpr float kDryerTopLimit = 669.0f;

    // Scene state.
    bool iceHeld = false;
    bool waterSprayHeld = false;
    bool dryerHeld = false;
    bool injurySprayHeld = false;
    bool bandageHeld = false;
    // The water may rise once per sprayer drag; the dryer may (re)start lowering it.
    bool waterRisePending = false;
    bool waterLowerPending = false;
    bool injury1Bandaged = false;
    bool injury3Bandaged = false;
    // 1 or 3: the placed bandage waiting for its colour; 0: none.
    int pendingBandage = 0;
    // Seconds counted since that bandage got its colour.
    int bandageTimer1 = 0;
    int bandageTimer3 = 0;

    // Scene nodes (children of tongueLayer, faceLayer or the scene layer).
    std::array<QELImage*, kInjuries> injuries{};
    QELImage* water = nullptr;
    std::array<QELImage*, 3> placedBandages{};
    QELImage* toolMarker = nullptr;
    // Null when their description cannot be read.
    QELParticle* showerParticles = nullptr;
    QELParticle* sprayParticles = nullptr;
    QELImage* waterSprayer = nullptr;
    QELImage* waterDryer = nullptr;
    QELImage* injurySpray = nullptr;
    QELImage* sprayCloud = nullptr;
    QELImage* dragBandage = nullptr;
    QELImage* painMark = nullptr;
    QELImage* ice = nullptr;
    // The last colour view made (it stays, hidden, once closed).
    BandAidGlobalView* bandageView = nullptr;

    // The forks and the germs.
    TongueForks tongueForks{*this};

    const char* typeName() const override { return "Tongue_View"; }

protected:
    friend PatientSceneCreators<Tongue_View>;
    friend class TongueForks;
    friend struct QELCreateAccess;
    Tongue_View() = default;
    void defineScene() override;
    // Injuries, then the open mouth with its water, on faceLayer.
    void buildMouthParts() override;
    // The placed bandages and the tongue, over the nose.
    void buildOverMouth() override;
    void startMotion() override;
    // Tool sprites, the pain mark, the ice, hint board, Next, forks and germs.
    void buildSceneParts() override;

    // The water jolts with the mouth only while it stands low, and comes back from there.
    void flinchSceneParts() override;
    void relaxSceneParts() override;

private:
    // The per-scene data of the framework: radii, gaze centres, return timing, loops, tools.
    void defineTools();
    // Injuries 1-3 on faceLayer (2 stays parked).
    void buildInjuries();
    // Throat, tongue root, uvula, water, lips and teeth rows on faceLayer.
    void buildMouth();
    // The three placed bandages on faceLayer, hidden over their wounds.
    void Bandages_Injury_Create();
    void buildTongue();
    // Marker, shower and spray particles, sprayer, dryer, injury spray, cloud, drag bandage.
    void buildToolSprites();
    // The tools' hand parts: sprites, homes, probes, loops, what each does to its targets.
    void defineHands();
    // The sprayer's shower raises the water once it reaches it.
    void raiseWater();
    // The dryer on the water lowers it (its loop runs while there is water to dry).
    void lowerWater();
    // The spray whitens the injuries under the nozzle.
    void sprayInjuries();
    // The bandage on a free injury is placed there.
    void coverInjury();
    // The ice on the pain mark shrinks and fades it.
    void coolPain();
    // Placed bandage `n` (1 or 3) spins onto its wound; the colour view follows.
    void placeBandage(int n, float spinTo, float restAngle);
    // The hint board folds up after a bandage is placed (eased back out, not in).
    void foldHintAfterPlacement();
    // Bandage `n` (1 or 3) gets the chosen colour and its countdown starts.
    void colourPlacedBandage(int n);
    // One tick of the countdown of bandage `n` (1 or 3).
    void countDownBandage(int n, int& timer);
};
