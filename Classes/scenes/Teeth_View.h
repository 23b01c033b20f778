#pragma once

#include <array>
#include <cstddef>

#include "PatientScene.h"

namespace kiln {
class Scene;
}
class QELImage;
class QELParticle;

// The first treatment scene: twelve teeth under green slime and yellow stains, seven black
// cavities and a drop hanging from the nose. The tray offers a green-slime remover, a tissue,
// a toothbrush that builds foam, a drill and braces; each wipe takes 5 off the opacity of the
// overlay it touches, and each group that is gone bursts into particles. Next leads to the
// tongue injury scene; the level button and the Back key lead to the character selection.
class Teeth_View : public PatientSceneCreators<Teeth_View> {
public:
    // Tray order, also the order of tools.
    enum Tool : std::size_t { kGreenTool, kTissueTool, kBrushTool, kDrillTool, kBracesTool };
    // Order of loops.sounds.
    enum Loop : std::size_t { kPolishLoop, kTissueLoop, kBrushLoop, kDrillLoop };

    static constexpr std::size_t kTeeth = 12;
    static constexpr std::size_t kCavities = 7;
    static constexpr std::size_t kFoamSprites = 30;
    // Foam sprites placed and used.
    static constexpr std::size_t kFoamUsed = 23;

    // Tool picks, run by the tray buttons at the touch-down.
    void function_GreenRemoval(kiln::Ref* sender);
    void function_Tissue(kiln::Ref* sender);
    void function_Brush(kiln::Ref* sender);
    void function_BlackRemoval(kiln::Ref* sender);
    void function_Braces(kiln::Ref* sender);
    // Next: to the tongue injury scene.
    void func_NextAction(kiln::Ref* sender);

    // The drop grows out of the nose 6 s from now and wobbles, every 9.4 s.
    void startDripLoop();

    // Tooth positions (design points); the stains of the same index stand on them.
    static constexpr std::array<kiln::Vec2, kTeeth> kToothPoints{{{333, 429},
                                                                  {363, 418},
                                                                  {399, 415},
                                                                  {422, 420},
                                                                  {436, 430},
                                                                  {451, 449},
                                                                  {340, 379},
                                                                  {353, 373},
                                                                  {373, 370},
                                                                  {393, 371},
                                                                  {415, 374},
                                                                  {433, 381}}};
    // The tooth each cavity stands on.
    static constexpr std::array<std::size_t, kCavities> kCavityTeeth{1, 2, 4, 6, 8, 9, 11};
    static constexpr kiln::Vec2 kLipsPoint{387, 410};
    static constexpr kiln::Vec2 kNoseDropPoint{346, 496};
    // Where each tool rests while picked and flies back to (design points).
    static constexpr kiln::Vec2 kGreenHome{200, -380};
    static constexpr kiln::Vec2 kTissueHome{350, 91};
    static constexpr kiln::Vec2 kBrushHome{465, 91};
    static constexpr kiln::Vec2 kDrillHome{580, 91};
    static constexpr kiln::Vec2 kBracesHome{699, 91};
    static constexpr kiln::Vec2 kBracesFitted{390, 401};
    // The green and cavity rewards, and the brushing one.
    static constexpr kiln::Vec2 kRewardPoint{381, 415};
    static constexpr kiln::Vec2 kBrushRewardPoint{381, 450};
    // Above this design y the green remover stays where it is.
    static constexpr float kGreenTopLimit = 767.0f;

    // Scene state.
    int greenHeld = 0;
    int tissueHeld = 0;
    int brushHeld = 0;
    int drillHeld = 0;
    // 0 idle, 1 braces offered or held, 2 braces fitted.
    int bracesState = 0;
    // 1 until the brushing reward has fired, then 2.
    int brushDone = 1;
    int foamStarted = 0;
    int sneezePending = 1;
    int flinchDone = 0;

    // Scene nodes (children of faceLayer or of the scene).
    std::array<QELImage*, kTeeth> teeth{};
    std::array<QELImage*, kTeeth> greenStains{};
    std::array<QELImage*, kTeeth> yellowStains{};
    std::array<QELImage*, kCavities> cavities{};
    std::array<QELImage*, kFoamSprites> foam{};
    QELImage* lipsBack = nullptr;
    QELImage* greenRemover = nullptr;
    QELImage* toolProbe = nullptr;
    QELImage* tissue = nullptr;
    QELImage* noseDrop = nullptr;
    QELImage* brush = nullptr;
    QELImage* drill = nullptr;
    QELImage* fittedBraces = nullptr;
    QELImage* heldBraces = nullptr;
    QELParticle* bracesSparkle = nullptr;
    // Made on the first brush move.
    QELParticle* foamParticle = nullptr;

    const char* typeName() const override { return "Teeth_View"; }

protected:
    friend PatientSceneCreators<Teeth_View>;
    friend struct QELCreateAccess;
    Teeth_View() = default;

    // The lids open first when a touch ends.
    void beforeToolRelease() override;
    void flinchSceneParts() override;
    void relaxSceneParts() override;
    bool returnToolFromState(std::size_t index, int state) override;

private:
    // The per-scene data of the framework: radii, return timing, loops, tools, flow.
    void defineScene() override;
    // Lips, teeth, stains and cavities on faceLayer.
    void buildMouthParts() override;
    // Tool sprites, foam, braces, hint board and Next.
    void buildSceneParts() override;
    // Teeth, stains and cavities on faceLayer, with the upper gum between the rows.
    void buildTeeth();
    // Remover, probe, tissue, nose drop, brush and drill, in that order.
    void buildToolSprites();
    // The 30 foam sprites, 23 of them placed.
    void buildFoam();
    // Fitted and held braces, and the sparkle of the fitting.
    void buildBraces();
    // Foam items 0-22 far off screen.
    void parkFoam();
    // The tools' hand parts: sprites, homes, probes, loops, what each does to its targets.
    void defineHands();
    // Green remover and drill: wipe `overlays` under the probe (each wiped one a worked
    // target, which the tool's loop follows), crumbs of `crumbImage`; the reward bursts at
    // kRewardPoint when the last one is gone.
    template <std::size_t N>
    void wipeOverlays(std::array<QELImage*, N>& overlays, const char* crumbImage);
    // A crumb thrown from `from` down off the screen.
    void throwCrumb(const char* image, kiln::Vec2 from);
    // An eye under the probe closes 0.1 s later; an eye off it opens at once.
    void eyesUnderProbe();
    // Both eyes open again, and no pending close, when the remover or the drill is released.
    void openEyesAfterTool();
    // The tissue on the nose: the sneeze, the flinch, the drop wiped away.
    void wipeNose();
    // The brush: foam builds where the probe passes, the yellow stains fade.
    void brushTeeth();
    // The braces on the front tooth: fitted, and the tray comes back.
    void fitBraces();
    kiln::Vec2 cavityPoint(std::size_t k) const;
};
