#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "PatientScene.h"
#include "PlasterBoard.h"

namespace kiln {
class Menu;
class Node;
class Ref;
class RenderTexture;
class Scene;
class Sprite;
class Touch;
}  // namespace kiln
class MenuPanel;
class MenuTouchDown;
class QELButtonImage;
class QELImage;
class QELLayer;
class QELParticle;
class SpriteMask;

// The fourth treatment scene: the patient's tongue is out, with three pimples and a row of
// stitches on it. The tray offers a laser (it bursts the pimples it touches), a mouth spray,
// a thermometer (it measures once it reaches the mouth) and a plaster, which is laid over the
// stitches. Touching the laid plaster opens a drawing board in the same scene: the plaster is
// painted in ten colours, wiped, or cut away with a knife, and the Right button applies the
// design, clipped to the plaster's outline, to the plaster on the tongue and writes it to
// "Save_Temp.png" in the writable folder. Next leads to the fifth scene; the level button and
// the Back key to the character selection.
class Tongue_Treatment : public PatientSceneCreators<Tongue_Treatment> {
public:
    // Tray order, also the order of tools.
    enum Tool : std::size_t { kLaserTool, kSprayTool, kThermometerTool, kPlasterTool };

    static constexpr std::size_t kPimples = 3;
    static constexpr std::size_t kColours = 10;

    // Tool picks, run by the tray buttons at the touch-down.
    void function_PimpleRemove(kiln::Ref* sender);
    void function_Spray(kiln::Ref* sender);
    // Offers the thermometer; it is held only once it is touched.
    void function_Thermometer(kiln::Ref* sender);
    // Offers the plaster; it is held only once it is touched.
    void function_Plaster(kiln::Ref* sender);

    using XTLayer::xtTouchesBegan;
    using XTLayer::xtTouchesEnded;
    using XTLayer::xtTouchesMoved;
    // Grab: a tool whose box contains the touch is held; a touch on the laid plaster opens
    // the drawing board.
    void xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    // Drag: the held tool follows the finger and works on its target; on the open board the
    // brush paints and the knife cuts.
    void xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    // Release: the tool flies back to the tray; the knife is put away.
    void xtTouchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;
    // The board's brush and knife are in hand too: they follow one finger alone.
    bool holdsSomething() const override {
        return PatientScene::holdsSomething() || board.brushMode || board.knifeMode;
    }

    // The end of a measurement, 3.2 s after the thermometer reached the mouth.
    void function_ThermometerDone(float dt = 0.0f);

    // The drawing board's entry points, each one step of `board` (PlasterBoard): build,
    // rebuild, show, hide, chooseColour, erase, takeKnife, apply, maskedSpriteWithSprite.
    void Create_Plaster_View_PlayArea();
    void Create_Plaster_Veiw();
    void Show_Menu();
    void Hide_Menu();
    void PencilThumbAction(kiln::Ref* sender);
    void EraserAction(kiln::Ref* sender);
    void ScissorAction(kiln::Ref* sender);
    void RightAction(kiln::Ref* sender);
    void maskedSpriteWithSprite(kiln::Sprite* textureSprite, kiln::Sprite* maskSprite, float dx,
                                float dy);

    // Design points.
    // On the tongue layer.
    static constexpr std::array<kiln::Vec2, kPimples> kPimplePoints{
        {{180, 270}, {241, 242}, {268, 313}}};
    static constexpr kiln::Vec2 kStitchesPoint{253, 307};
    static constexpr kiln::Vec2 kTonguePlasterPoint{226, 311};
    // Where each tool is put when picked, and where it flies back to.
    static constexpr kiln::Vec2 kLaserHome{210, -100};
    static constexpr kiln::Vec2 kLaserGlowPoint{150, 240};
    static constexpr kiln::Vec2 kSprayHome{350, 91};
    static constexpr kiln::Vec2 kThermometerHome{490, 91};
    static constexpr kiln::Vec2 kThermometerPlace{360, 250};
    static constexpr kiln::Vec2 kThermometerTarget{241, 319};
    static constexpr kiln::Vec2 kPlasterOffered{583, 90};
    static constexpr kiln::Vec2 kPlasterHome{591, 91};
    // Where the rewards burst.
    static constexpr kiln::Vec2 kRewardPoint{272, 309};
    static constexpr kiln::Vec2 kBoardPlasterPoint{384, 350};
    // Above this design y the laser stays where it is.
    static constexpr float kLaserTopLimit = 306.0f;
    // Board controls (design points): bottles n = 1 to 10, and the eraser, knife and Right
    // buttons once the board is in; the buttons wait at y -150.
    static constexpr std::array<kiln::Vec2, kColours> kBottlePoints{{{150, 775},
                                                                     {255, 775},
                                                                     {360, 775},
                                                                     {465, 775},
                                                                     {570, 775},
                                                                     {150, 650},
                                                                     {255, 650},
                                                                     {360, 650},
                                                                     {465, 650},
                                                                     {570, 650}}};
    static constexpr kiln::Vec2 kEraserPoint{200, 110};
    static constexpr kiln::Vec2 kKnifePoint{568, 110};
    static constexpr kiln::Vec2 kRightPoint{384, 110};
    static constexpr float kBoardButtonsWaitingY = -150.0f;
    // The brush colour of bottle n (tag 1000 + n) at index n - 1.
    static constexpr std::array<kiln::Color3B, kColours> kBrushColours{{{96, 184, 104},
                                                                        {36, 188, 221},
                                                                        {121, 79, 160},
                                                                        {233, 31, 36},
                                                                        {240, 205, 60},
                                                                        {141, 64, 43},
                                                                        {180, 39, 136},
                                                                        {47, 110, 182},
                                                                        {213, 81, 44},
                                                                        {66, 127, 66}}};
    // Opacity a knife stroke takes off the board plaster.
    static constexpr int kCutStep = 5;

    // Scene state.
    kiln::Size winSize;
    int laserState = 0;
    // Per pimple: 0 whole, 1 burst; element 0 becomes 2 once the reward has fired.
    std::array<int, kPimples> pimpleBurst{};
    int sprayState = 0;
    // 0 idle, 1 held, 2 measuring.
    int thermometerState = 0;
    // 0 idle, 1 offered, 2 dragged, 3 on the stitches.
    int plasterState = 0;
    bool boardOpen = false;
    bool plasterCut = false;
    bool laserSoundPending = false;
    bool spraySoundPending = false;

    // Scene nodes (children of tongueLayer, faceLayer or the scene layer).
    QELImage* stitchesSource = nullptr;
    // The plain plaster outline the board's mask shape is cut from.
    QELImage* plasterTextureHolder = nullptr;
    QELImage* toolTip = nullptr;
    QELImage* targetMarker = nullptr;
    QELImage* laserGlow = nullptr;
    QELImage* laser = nullptr;
    // Null when its description cannot be read.
    QELParticle* sprayParticles = nullptr;
    QELImage* mouthSpray = nullptr;
    QELImage* thermometerHint = nullptr;
    QELImage* thermometer = nullptr;
    QELImage* dragPlaster = nullptr;
    std::array<QELImage*, kPimples> pimples{};
    QELImage* stitches = nullptr;
    QELImage* tonguePlaster = nullptr;

    // The plaster design board.
    PlasterBoard board{*this};

    const char* typeName() const override { return "Tongue_Treatment"; }

protected:
    friend PatientSceneCreators<Tongue_Treatment>;
    friend class PlasterBoard;
    friend struct QELCreateAccess;
    Tongue_Treatment() = default;
    void defineScene() override;
    void buildMouthParts() override;
    void buildOverMouth() override;
    void startMotion() override;
    // Tool sprites, the tongue's targets, Next and the plaster design board.
    void buildSceneParts() override;

    // A plaster on the stitches stays when the tray gets the plaster button back.
    bool returnToolFromState(std::size_t index, int state) override;

private:
    // The per-scene data of the framework: radii, return timing, tools, Next.
    void defineTools();
    // Throat, tongue root, uvula, lips and teeth rows on faceLayer.
    void buildMouth();
    // The tongue, the board's texture sources, the pimples, stitches and tongue plaster.
    void buildTongue();
    void buildToolSprites();
    void buildTongueTargets();

    // The tools' hand parts: sprites, homes, probes, what each does to its targets.
    void defineHands();
    // The laser's tip bursts the pimples it passes (its glow follows).
    void burnPimples();
    // The thermometer's tip on its target takes the temperature.
    void measureTemperature();
    // The plaster on the stitches is laid on the tongue.
    void layPlaster();
    // The spray mists the mouth under the nozzle.
    void sprayMouth();
    // Enables or disables the bag buttons, the tray and Next for the board.
    void setTrayEnabledForBoard(bool enabled);
    // "starsExplosion1.plist" (thermometer and laser) or "starsExplosion.plist" (board) at
    // design point `at`, scaled (sx, sy).
    void addBurst(const char* plist, kiln::Vec2 at, int zOrder);
    // function_ButtonEnabled as a scheduler callback.
    void enableButtonsLater(float dt);
};
