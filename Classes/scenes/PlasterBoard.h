#pragma once

#include <array>
#include <cstddef>

namespace kiln {
class Node;
class Ref;
class RenderTexture;
class Sprite;
class Touch;
}  // namespace kiln
class MenuPanel;
class MenuTouchDown;
class QELButtonImage;
class QELImage;
class SpriteMask;
class Tongue_Treatment;

// The plaster design board of the tongue treatment scene: opened by a touch on the plaster
// laid on the tongue, it shows the plaster on a board to be painted in ten colours (the
// brush follows the finger), wiped back to the plain plaster, or cut away with the knife;
// the Right button applies the design, clipped to the plaster's outline, to the plaster on the
// tongue and writes it to "Save_Temp.png". The scene's entry points of the board (its
// Create_Plaster_*, Show_Menu, Hide_Menu and button actions) run these steps; the nodes are
// children of the scene layer, owned by the scene graph.
class PlasterBoard {
public:
    static constexpr std::size_t kColours = 10;
    static constexpr const char* kPlasterImage = "plaster1.png";
    static constexpr const char* kPlasterButtonImage = "plasterbtn.png";
    // The applied design, written to the writable folder (nothing in the game reads it).
    static constexpr const char* kSavedDesign = "Save_Temp.png";

    explicit PlasterBoard(Tongue_Treatment& scene);

    // The lasting nodes (brush, board front, bottles, eraser, knife and Right buttons, knife),
    // parked; made once at set-up.
    void build();
    // The board's plaster, outline and drawing texture, made again (earlier ones removed).
    void rebuild();
    void removeNodes();
    // In: the bottles drop in, the buttons rise, the tray is disabled. Out: the reverse.
    void show();
    void hide();
    // A touch on the laid plaster: the board's buttons on, rebuilt, shown.
    void open();
    // Bottle `sender` (tag 1000 + n): the brush takes colour n and painting starts.
    void chooseColour(kiln::Ref* sender);
    // The design wiped: the board starts again from the plain plaster.
    void erase(kiln::Ref* sender);
    // The knife taken (until the finger is lifted: putKnifeAway).
    void takeKnife(kiln::Ref* sender);
    void putKnifeAway();
    // The board closes and the design goes on the plaster on the tongue.
    void apply(kiln::Ref* sender);
    // On a move of `touch`: the brush paints (with brushMode), the knife cuts (knifeMode).
    void paint(const kiln::Touch* touch);
    void cut();
    // Draws `textureSprite` with the alpha of `maskSprite` into a texture the size of the
    // mask, gives it to the tongue plaster and saves it as "Save_Temp.png"; both sprites are
    // put back where they were.
    void maskedSpriteWithSprite(kiln::Sprite* textureSprite, kiln::Sprite* maskSprite, float dx,
                                float dy);

    // State.
    int nextColourTag = 1001;
    bool brushMode = false;
    bool eraserMode = false;
    bool designReset = false;
    bool knifeMode = false;

    // Nodes made once.
    QELImage* brush = nullptr;
    QELImage* boardFront = nullptr;
    std::array<QELButtonImage*, kColours> bottleButtons{};
    std::array<MenuPanel*, kColours> bottleMenus{};
    QELButtonImage* eraserButton = nullptr;
    MenuTouchDown* eraserMenu = nullptr;
    QELButtonImage* knifeButton = nullptr;
    MenuTouchDown* knifeMenu = nullptr;
    QELButtonImage* rightButton = nullptr;
    MenuTouchDown* rightMenu = nullptr;
    QELImage* knife = nullptr;
    // Nodes of the current opening (null while there are none).
    QELImage* boardPlaster = nullptr;
    QELImage* boardBack = nullptr;
    QELImage* maskShape = nullptr;
    kiln::RenderTexture* drawingTexture = nullptr;
    SpriteMask* outlineMask = nullptr;

private:
    // The cut is complete: the plaster is gone from the board and the tongue.
    void finishCut();
    // A board button's press: scale to 0.8·s and back in 0.1 s each.
    void press(kiln::Node* item);

    Tongue_Treatment& m_scene;
};
