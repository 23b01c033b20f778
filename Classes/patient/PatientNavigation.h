#pragma once

#include <functional>
#include <optional>

#include "DesignSpace.h"
#include "base/Types.h"

namespace kiln {
class Node;
class Ref;
}  // namespace kiln
class QELButton;
class QELButtonImage;

// The navigation controls of a treatment scene: Next ("setting_next.png" at (696, 390)) and the
// level button ("setting_menu.png" at (70, 850), z 100, tag 1001), each in its own menu on the
// scene layer. Where they lead is the game's flow (SceneFlow); what they run is the scene's.
class PatientNavigation {
public:
    // Where Next stands and how it is pressed, where a scene differs.
    struct NextStyle {
        kiln::Vec2 point{696, 390};
        // The menu's z on the scene (none: added as the menu adds itself).
        std::optional<int> zOrder;
        // The press: five steps of `pressStep` seconds squashing by `pressFactor`, after the
        // button's running actions are stopped (with pressStopsFirst).
        float pressStep = 0.1f;
        float pressFactor = 1.1f;
        bool pressStopsFirst = true;
    };

    void buildNext(kiln::Node* scene, const DesignSpace& space, kiln::Vec2 itemScale,
                   std::function<void(kiln::Ref*)> action);
    void buildNext(kiln::Node* scene, const DesignSpace& space, kiln::Vec2 itemScale,
                   std::function<void(kiln::Ref*)> action, const NextStyle& style);
    void buildLevel(kiln::Node* scene, const DesignSpace& space,
                    std::function<void(kiln::Ref*)> action);
    // Both shown (Next enabled) or hidden (Next disabled), while a tool is out.
    void setShown(bool shown);
    // Next's press wobble: five scale steps (0.1 s by default); navigation does not wait for
    // it.
    void pressNext();
    // The level button ignores further taps.
    void disableLevel();

    QELButtonImage* nextButton = nullptr;
    QELButton* nextMenu = nullptr;
    QELButtonImage* levelButton = nullptr;
    QELButton* levelMenu = nullptr;

private:
    DesignSpace m_space;
    NextStyle m_nextStyle;
};
