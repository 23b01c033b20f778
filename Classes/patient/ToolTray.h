#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "DesignSpace.h"
#include "PatientTool.h"

namespace kiln {
class Node;
class Ref;
}  // namespace kiln
class QELButton;
class QELButtonImage;
class QELMoveMenu;

// The tool bag at the bottom left and the tool buttons it spills along the bottom of the
// screen. The bag opens and closes on a tap (the scene's Open_bag toggles it and calls
// closeLid after the returned delay); a tool's button runs its pick at the touch-down; while a
// tool is out its slot shows empty and the tray ignores taps. The nodes are children of the
// scene layer, owned by the scene graph.
class ToolTray {
public:
    // The tools, in tray order (filled by the scene before build).
    std::vector<PatientTool> tools;
    // Design y of the bag and the buttons.
    float trayY = 91.0f;
    // 1: closed (the next toggle opens it); 0: open.
    int bagFlag = 1;

    // The three bag buttons calling `tapBag` (the closed one slides in from the left in 0.5 s,
    // all disabled until the first toggle), then one hidden touch-down menu per tool at the
    // bag.
    void build(kiln::Node* scene, const DesignSpace& space, std::function<void()> tapBag);
    // The tool buttons alone, for a scene whose bag is its own: each tool's button (scaled s)
    // running its pick, in an engine touch-down menu (MenuTouchDown) added to `scene` at z
    // `zOrder`, waiting at design point `bag` hidden and taking no touches until the scene's bag
    // opens. toolMenus stays empty (the menus are the tools' `menu`).
    void buildButtons(kiln::Node* scene, const DesignSpace& space, kiln::Vec2 bag, int zOrder);
    // Opens or closes the tray: the buttons fly out (or back in) one after the other, the lid
    // shows open. Returns the seconds after which closeLid shows the closed bag again.
    float toggle();
    // The closed bag again, the open lid parked.
    void closeLid();
    // Every tool menu on or off.
    void setEnabled(bool enabled);
    // The button of tool `index` stops and wobbles (the tap feedback); shows
    // "blank_button.png" (the slot is empty while the tool is out); shows its own image again.
    void wobbleButton(std::size_t index);
    void blankButton(std::size_t index);
    void restoreButton(std::size_t index);
    // The button of tool `index` shows its own image again, without the wobble.
    void showButtonImage(std::size_t index);
    // The flight home of a released tool: its sprite moves to its home (design point) in
    // `duration` seconds and, with hideAtHome, hides there.
    void flyHome(const PatientTool& tool, float duration) const;

    // A tool: its button and hint images, design x in the tray, pick and held flag.
    static PatientTool makeTool(const std::string& buttonImage, const std::string& hintImage,
                                float trayX, std::function<void(kiln::Ref*)> pick,
                                PatientHeldFlag held = {});

    QELButtonImage* bagButton = nullptr;
    QELButtonImage* bagOpenButton = nullptr;
    QELButtonImage* bagDummyButton = nullptr;
    QELButton* bagMenu = nullptr;
    QELButton* bagOpenMenu = nullptr;
    QELButton* bagDummyMenu = nullptr;
    std::vector<QELMoveMenu*> toolMenus;

    static constexpr const char* kBlankButton = "blank_button.png";
    static constexpr const char* kBagSound = "On bag.mp3";

private:
    // Tool `index`'s button, scaled s, running the tool's pick.
    QELButtonImage* makeButton(std::size_t index, const DesignSpace& space);

    DesignSpace m_space;
};
