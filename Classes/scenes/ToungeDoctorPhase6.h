#pragma once

#include <array>
#include <cstddef>

#include "PatientScene.h"
#include "base/RefPtr.h"

namespace kiln {
class ActionInterval;
class Animate;
class Scene;
}  // namespace kiln
class MenuPanel;
class MenuTouchDown;
class QELButton;
class QELButtonImage;
class QELImage;
class QELLayer;
class QELParticle;

// The feeding scene, last of the treatment sequence. The treated patient sits with the mouth
// open; seven drink bottles stand on a plate and a food button opens a menu of nine dishes.
// A bottle is picked with a touch, dragged to the mouth and pours; the tongue then takes the
// drink's colour. A dish flies into the mouth, shrinking, with particles, an eating sound and a
// burp. There is no tray, no hint board and no Next: the level button and the Back key lead to
// the character selection.
class ToungeDoctorPhase6 : public PatientSceneCreators<ToungeDoctorPhase6> {
public:
    static constexpr int kBottles = 7;
    static constexpr int kDishes = 9;
    static constexpr int kFirstBottleTag = 1001;
    static constexpr int kFirstFoodTag = 2001;

    // Rest points of bottles 1 to 7 on the plate (design points): 7, 1, 2, 3 on the upper row,
    // 4, 5, 6 on the lower one.
    static constexpr std::array<kiln::Vec2, kBottles> kBottleRest{
        {{305, 190}, {460, 190}, {615, 190}, {227.5f, 80}, {382.5f, 80}, {537.5f, 80}, {150, 190}}};
    // Seconds before bottles 1 to 7 fly in from below the screen.
    static constexpr std::array<float, kBottles> kBottleDelay{0.3f, 0.6f, 0.9f, 1.2f,
                                                              1.5f, 1.8f, 0.0f};
    // Colour of the liquid stream while bottle 1 to 7 pours.
    struct Rgb {
        int r, g, b;
    };
    static constexpr std::array<Rgb, kBottles> kLiquidColours{{{1, 132, 11},
                                                               {38, 102, 144},
                                                               {156, 49, 1},
                                                               {23, 110, 67},
                                                               {106, 62, 76},
                                                               {161, 25, 80},
                                                               {1, 105, 115}}};
    // Panel points of dishes 1 to 9 in the food menu (design points).
    static constexpr std::array<kiln::Vec2, kDishes> kFoodPoints{{{200, 700},
                                                                  {384, 725},
                                                                  {568, 725},
                                                                  {200, 525},
                                                                  {384, 500},
                                                                  {568, 500},
                                                                  {200, 300},
                                                                  {384, 300},
                                                                  {568, 300}}};
    static constexpr kiln::Vec2 kPourPoint{459, 484};
    static constexpr kiln::Vec2 kFoodButtonStart{1500, 415};
    static constexpr kiln::Vec2 kFoodButtonRest{700, 415};
    static constexpr kiln::Vec2 kPopUpPoint{384, 512};
    static constexpr kiln::Vec2 kPopUpClosePoint{660, 860};
    static constexpr kiln::Vec2 kEatingStart{600, 365};
    static constexpr kiln::Vec2 kOpenBottleParking{10000, 10000};
    // Frames of one pour: 0 to 13 and back to 0, 0.1 s each.
    static constexpr int kLiquidFrames = 28;

    // Set-up steps.
    void Injury_Button_Create();
    void Create_Food_Menu();

    // Drinks: a bottle button picks its bottle (at the touch-down); Show_All_Bottle ends a
    // pour (the tongue takes the drink's colour) or puts a picked bottle back.
    void LiquidThumbAction(kiln::Ref* item);
    void Show_All_Bottle();

    // Food: the food button opens the menu, a dish is eaten and closes it.
    void FoodBtnAction(kiln::Ref* sender);
    void Show_Food_Menu();
    void Hide_Food_Menu();
    void FoodThumbAction(kiln::Ref* item);
    void Eat_Sound();
    void Belch_Sound(float dt = 0.0f);

    using XTLayer::xtTouchesBegan;
    using XTLayer::xtTouchesEnded;
    using XTLayer::xtTouchesMoved;
    // Gaze and lean; a touch inside the close button closes the food menu.
    void xtTouchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    // Gaze, lean and ear shadows; the held bottle follows and pours when it meets the target.
    void xtTouchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    // The face goes home and bobs; a held bottle goes back to the plate.
    void xtTouchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;
    // A held bottle is in hand too: it follows its finger alone.
    bool holdsSomething() const override { return PatientScene::holdsSomething() || bottleHeld; }

    // State.
    kiln::Size winSize;
    int nextBottleTag = kFirstBottleTag;
    int nextFoodTag = kFirstFoodTag;
    bool bottleHeld = false;
    bool drinkPoured = false;
    // 1 to 7 while a bottle is picked or pouring, else 0.
    int currentBottle = 0;
    kiln::Vec2 bottleHome;
    // The food button's two idle pauses (2, 3 or 4 s), drawn once per visit.
    int foodPauseBefore = 0;
    int foodPauseAfter = 0;

    // Nodes (owned by the scene graph).
    QELImage* hintBoard = nullptr;
    QELImage* plate = nullptr;
    // Bottle 1 to 7 at index 0 to 6.
    std::array<QELButtonImage*, kBottles> bottleButtons{};
    std::array<MenuTouchDown*, kBottles> bottleMenus{};
    QELImage* pourTarget = nullptr;
    QELImage* openBottle = nullptr;
    QELImage* liquidStream = nullptr;
    QELButtonImage* foodButton = nullptr;
    QELButton* foodMenu = nullptr;
    QELImage* eatingFood = nullptr;
    QELParticle* fireParticles = nullptr;
    QELParticle* normalParticles = nullptr;
    QELImage* popUpBg = nullptr;
    QELImage* popUp = nullptr;
    QELImage* popUpClose = nullptr;
    // Dish 1 to 9 at index 0 to 8.
    std::array<QELButtonImage*, kDishes> foodButtons{};
    std::array<MenuPanel*, kDishes> foodPanels{};

    const char* typeName() const override { return "ToungeDoctorPhase6"; }

protected:
    friend PatientSceneCreators<ToungeDoctorPhase6>;
    friend struct QELCreateAccess;
    // Out of line: the members' types are complete only in the source.
    ToungeDoctorPhase6();
    void defineScene() override;
    void buildRig() override;
    // The food and drink buttons.
    void buildSceneParts() override;

private:
    void buildMouth();
    void setBottlesEnabled(bool enabled);
    // The scale-to wobble of the open bottle and of the food button.
    kiln::ActionInterval* wobble() const;

    // The pour's frame animation, made once and run by every pour.
    kiln::RefPtr<kiln::Animate> m_liquidAnimation;
};
