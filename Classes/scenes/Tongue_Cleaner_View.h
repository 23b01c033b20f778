#pragma once

#include <array>
#include <cstddef>

#include "PatientScene.h"
#include "base/Types.h"

namespace kiln {
class Scene;
}
class QELImage;
class QELLayer;
class QELParticle;

// The third treatment scene: the patient sticks out a tongue under a dirty coating. The tray
// offers a tongue scraper (each scrape takes 5 off the coating's opacity; stars burst when it
// is gone), an injection pushed to a fixed spot where it plays its animation, an electric-shock
// wand that makes the patient flinch and shake, and a germ-killer spray that, once aimed,
// releases a germ wandering about the screen until it is tapped and bursts. Nothing has to be
// finished: Next leads to the tongue treatment scene whenever no tool is out; the level button
// and the Back key lead to the character selection.
class Tongue_Cleaner_View : public PatientSceneCreators<Tongue_Cleaner_View> {
public:
    // Tray order, also the order of tools.
    enum Tool : std::size_t { kScraperTool, kInjectionTool, kShockTool, kSprayTool };

    static constexpr std::size_t kGerms = 3;

    // Tool picks, run by the tray buttons at the touch-down. The scraper and the wand are held
    // from the pick; the syringe and the can are held once a touch grabs them.
    void function_TongueCleaner(kiln::Ref* sender);
    void function_Injection(kiln::Ref* sender);
    void function_Shock(kiln::Ref* sender);
    void function_GermKiller(kiln::Ref* sender);

    // A move is PatientScene's: the held tool follows the finger and acts when its tip
    // reaches its target.
    using XTLayer::xtTouchesBegan;
    using XTLayer::xtTouchesEnded;
    // Grabs a tool under the finger; a wandering germ under it bursts.
    void xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    // A held tool that has not finished flies back to the tray.
    void xtTouchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;

    // The end of an injection, 3.2 s after the syringe reached its spot.
    void function_InjectionDone(float dt = 0.0f);
    // The end of a spray, 3.0 s after the can reached its spot.
    void function_GermDone(float dt = 0.0f);
    // Lets one germ out of the mouth, chosen at random, unless one is already about.
    void Move_Germs_Create();
    // Every living germ sets off in 2.0 s toward a new random point.
    void Germs_Move_Random(float dt = 0.0f);
    // Germ `germ` (0-2) fades out and the blast, tinted with its colour, bursts at the finger.
    void BlastAnimation(int germ);
    // Shakes `layer` about its current position forever, 16 jerks of 0.01 s a round.
    void ShakeAction(kiln::Node* layer);
    // The face and then the body shake.
    void ShockAnimationStart();

    // Design points.
    static constexpr kiln::Vec2 kCoatingPoint{274, 317};
    // Where each tool is put when picked and flies back to.
    static constexpr kiln::Vec2 kScraperHome{210, 91};
    static constexpr kiln::Vec2 kSyringeHome{350, 91};
    static constexpr kiln::Vec2 kWandHome{490, 91};
    static constexpr kiln::Vec2 kCanHome{585, 91};
    // The injection's goal: the hint shows where the syringe goes, the target probe where its
    // tip must reach; the syringe is set at the hint's place to inject.
    static constexpr kiln::Vec2 kInjectionHintPoint{311, 508};
    static constexpr kiln::Vec2 kInjectionTarget{440, 400};
    // The spray's goal, likewise; the cloud stands above the can while it sprays.
    static constexpr kiln::Vec2 kSprayHintPoint{418, 339};
    static constexpr kiln::Vec2 kSprayTarget{418, 462};
    static constexpr kiln::Vec2 kSprayingCloudPoint{418, 475};
    // Where a germ comes out of the mouth.
    static constexpr kiln::Vec2 kGermStart{400, 500};
    // The stars of a cleared coating and of a finished injection.
    static constexpr kiln::Vec2 kCoatingStarsPoint{265, 304};
    static constexpr kiln::Vec2 kInjectionStarsPoint{438, 442};
    // Tints of the blast for germs 1-3.
    static constexpr std::array<kiln::Color3B, kGerms> kGermTints{
        {{125, 159, 220}, {194, 65, 40}, {128, 188, 73}}};
    // Offsets of the shake's 16 jerks, in (sx, sy) units.
    static constexpr std::array<kiln::Vec2, 16> kShakeOffsets{{{1, 2},
                                                               {0, -2},
                                                               {-1, 0},
                                                               {1, 1},
                                                               {1, 2},
                                                               {0, -2},
                                                               {-1, 0},
                                                               {1, 3},
                                                               {0, -2},
                                                               {-1, 0},
                                                               {1, 3},
                                                               {1, 3},
                                                               {0, -2},
                                                               {-1, 0},
                                                               {1, 3},
                                                               {0, 0}}};

    // Scene state.
    // 1 while the tongue scraper is out.
    int scraperHeld = 0;
    // 1: the next scrape plays the sad sound.
    int sadPending = 1;
    // 0 idle, 1 held, 2 injecting.
    int injectionState = 0;
    // 1 while the shock wand is out.
    int shockHeld = 0;
    // 1 once the wand has touched the tongue during the current pick.
    int shockFired = 0;
    // 0 idle, 1 held, 2 sprayed.
    int sprayState = 0;
    // Per germ: 1 while it wanders.
    std::array<int, kGerms> germAlive{};
    // Effect ids of the loops the scene starts itself (0: none started).
    unsigned shockSoundId = 0;
    unsigned spraySoundId = 0;

    // Scene nodes (children of faceLayer, tongueLayer or the scene layer).
    QELImage* coating = nullptr;
    QELImage* tipProbe = nullptr;
    QELImage* targetProbe = nullptr;
    QELImage* scraper = nullptr;
    QELImage* injectionHint = nullptr;
    QELImage* syringe = nullptr;
    QELImage* shockWand = nullptr;
    // Null when its description cannot be read.
    QELParticle* sprayCloud = nullptr;
    QELImage* sprayHint = nullptr;
    QELImage* sprayCan = nullptr;
    std::array<QELImage*, kGerms> germs{};
    QELImage* blast = nullptr;

    const char* typeName() const override { return "Tongue_Cleaner_View"; }

protected:
    friend PatientSceneCreators<Tongue_Cleaner_View>;
    friend struct QELCreateAccess;
    Tongue_Cleaner_View() = default;
    void defineScene() override;
    void buildMouthParts() override;
    void buildOverMouth() override;
    // Tool sprites and Next.
    void buildSceneParts() override;

private:
    // The per-scene data of the framework: radii, return timing, tools, Next.
    void defineTools();
    // Throat, tongue root, uvula, lips and teeth rows on faceLayer, in the flinch and relax.
    void buildMouth();
    // The tongue and its coating on tongueLayer.
    void buildTongue();
    // Probes, tools, hints, spray cloud, hint board, germs and blast, in that order.
    void buildToolSprites();
    // The tongue sways and bobs; the body and the face bob.
    void startMotion() override;
    // The shock wand's return: the shaking ends and the patient bobs again, lower than before.
    void endShock();

    // The tools' hand parts: sprites, homes, probes, what each does to its targets.
    void defineHands();
    // The scraper's tip wears the coating away.
    void scrapeCoating();
    // The syringe's tip on its target gives the injection.
    void inject();
    // The wand on the tongue shocks the patient (once).
    void shockTongue();
    // The can's tip on its target sprays the germs.
    void sprayGerms();
    // The stars burst at design point `at` over everything.
    void burstStars(kiln::Vec2 at);
    // A random window point: design column 0-767, design height in [200, 700).
    kiln::Vec2 randomGermPoint() const;
};
