#pragma once

#include <array>

#include "QELButton.h"
#include "QELSceneCreators.h"
#include "TouchHold.h"
#include "base/Types.h"
#include "scene/Layer.h"

namespace kiln {
class Ref;
class Scene;
}  // namespace kiln
class QELButtonImage;

// The bandage colour view: a full-screen overlay that the tongue injury scene puts on top of
// itself when a bandage has been placed. It shows ten bandage colours on a plate and a close
// button; choosing a colour or pressing close plays a short exit animation and hides the view.
// The result goes back through two globals: Bandaid_Color_Tag holds 1000 + the colour number
// (1001 when closed without a choice) by the time bandaidSelectionCheck becomes true, 1.3 s
// after the choice. The caller clears the flag; the view is not removed, it stays hidden.
// While shown, the view takes every touch on the screen before any menu or layer below it.
class BandAidGlobalView : public QELSceneCreators<BandAidGlobalView, kiln::Layer> {
public:
    static constexpr int kColorCount = 10;
    // Tag of colour 1; colour n has tag kFirstColorTag + n - 1.
    static constexpr int kFirstColorTag = 1001;
    // Seconds from a choice (or close) to HideLayer.
    static constexpr float kExitSeconds = 1.3f;

    // scene(): a new scene holding one view. create(): autoreleased and already animating
    // in; null when the layer cannot be initialised. The caller adds it (the tongue injury
    // scene at z 700).

    // The action of every colour item: "Click.mp3", Bandaid_Color_Tag = the item's tag, then
    // the exit (bandAidCloseAction). Ignored once the exit has begun.
    void bandAidColorAction(kiln::Ref* item);
    // The close item's action and the exit animation; HideLayer follows after 1.3 s. Ignored
    // once the exit has begun.
    void bandAidCloseAction(kiln::Ref* sender = nullptr);
    // The end of the exit: bandaidSelectionCheck = true, the view is hidden.
    void HideLayer(float dt = 0.0f);
    // The backdrop's and the plate's actions: they do nothing (the items only catch touches).
    void mainbgAction(kiln::Ref* sender = nullptr);
    void bandaidPlateAction(kiln::Ref* sender = nullptr);

    // Store the touch point of the finger that went down first, until it lifts or is cancelled
    // (other fingers pass the view by); touch began also drops the unused textures of the
    // texture cache.
    void touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesCancelled(const kiln::TouchSet& touches, kiln::Event* event) override;

    // The items (null when their image could not be loaded). `n` is the colour, 1 to 10;
    // another value gives null.
    QELButtonImage* backgroundItem() const { return m_backgroundItem; }
    QELButtonImage* plateItem() const { return m_plateItem; }
    QELButtonImage* colorItem(int n) const;
    QELButtonImage* closeItem() const { return m_closeItem; }
    // True from the first choice or close on.
    bool isExiting() const { return m_exiting; }
    // The last touch, in scene coordinates.
    const kiln::Vec2& touchPoint() const { return m_touchPoint; }

    const char* typeName() const override { return "BandAidGlobalView"; }

    static constexpr const char* kClickSound = "Click.mp3";
    static constexpr const char* kBackdropImage = "playarea_injury_complete_bg.png";
    static constexpr const char* kPlateImage = "Bandages_Plate.png";
    static constexpr const char* kCloseImage = "Bandages_Close.png";
    // printf format of the image of colour n (the same image as the placed bandage's).
    static constexpr const char* kColorImageFormat = "bandage%d.png";

protected:
    friend QELSceneCreators<BandAidGlobalView, kiln::Layer>;
    friend struct QELCreateAccess;
    BandAidGlobalView() = default;
    bool init() override;

private:
    // A menu of this view. The view lies above the scene that created it, whose menus
    // registered for touches earlier; equal priorities would let those menus answer first.
    // These menus are therefore asked before every engine menu: the items first, then the
    // backdrop and the plate, which claim (and swallow) whatever the items leave. Otherwise
    // the engine menu: an item fires when the finger is lifted on it.
    class OverlayMenu : public QELButton {
    public:
        static constexpr int kItemPriority = kiln::kMenuHandlerPriority - 2;
        static constexpr int kBackdropPriority = kiln::kMenuHandlerPriority - 1;

        // A menu of `item` at (x, y), added to `parent`; null when it cannot be made (a null
        // item gives an empty menu).
        static OverlayMenu* add(kiln::MenuItem* item, kiln::Node* parent, float x, float y,
                                int priority);

    private:
        friend struct QELCreateAccess;
        explicit OverlayMenu(int priority);
    };

    // The ten colour items, each alone in a menu parked until placed (bandAidCreate).
    void bandAidCreate();

    kiln::Vec2 m_touchPoint;
    TouchHold m_touchHold;
    kiln::Size m_winSize;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    QELButtonImage* m_backgroundItem = nullptr;
    QELButtonImage* m_plateItem = nullptr;
    std::array<QELButtonImage*, kColorCount> m_colorItems{};
    std::array<OverlayMenu*, kColorCount> m_colorMenus{};
    QELButtonImage* m_closeItem = nullptr;
    bool m_exiting = false;
};
