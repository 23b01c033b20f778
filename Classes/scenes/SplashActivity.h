#pragma once

#include "QELSceneCreators.h"
#include "base/Types.h"
#include "scene/Layer.h"

namespace kiln {
class Scene;
class Sprite;
}  // namespace kiln

// The first scene: the maker's splash picture with a play image on it. It waits for the
// player (no timer); a touch that ends on the play image starts the background music and
// replaces the scene by the title scene. The Back key never leaves it.
class SplashActivity : public QELSceneCreators<SplashActivity, kiln::Layer> {
public:
    void touchesBegan(const kiln::TouchSet& touches, kiln::Event* event) override;
    void touchesMoved(const kiln::TouchSet& touches, kiln::Event* event) override;
    // Starts the game when the touch ends on the play image; only the end point counts.
    void touchesEnded(const kiln::TouchSet& touches, kiln::Event* event) override;
    void keyBackClicked() override;

    // The two pictures (children of the layer; null when an image could not be loaded).
    kiln::Sprite* splashSprite() const { return m_splash; }
    kiln::Sprite* playSprite() const { return m_play; }
    // Where the last touch was, in the layer's space.
    const kiln::Vec2& lastTouchPoint() const { return m_touchPoint; }

    const char* typeName() const override { return "SplashActivity"; }

    static constexpr const char* kSplashImage = "splash_plomvek_portarit.png";
    static constexpr const char* kPlayImage = "play_portrait.png";
    static constexpr const char* kMusic = "BGSOUND.m4a";

protected:
    friend QELSceneCreators<SplashActivity, kiln::Layer>;
    friend struct QELCreateAccess;
    SplashActivity() = default;
    bool init() override;

private:
    void storeTouchPoint(const kiln::TouchSet& touches);

    kiln::Size m_winSize;
    kiln::Sprite* m_splash = nullptr;
    kiln::Sprite* m_play = nullptr;
    kiln::Vec2 m_touchPoint;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
};
