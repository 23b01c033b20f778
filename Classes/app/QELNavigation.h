#pragma once

namespace kiln {
class Scene;
}

// The stock scene transitions presentView can wrap a scene in, numbered 0 to 33.
enum class QELTransition {
    CrossFade = 0,
    FadeBlack = 1,
    FadeTilesBottomLeft = 2,
    FadeTilesDown = 3,
    FadeTilesTopRight = 4,
    FadeTilesUp = 5,
    FlipAngular = 6,
    FlipHorizontal = 7,
    FlipVertical = 8,
    JumpZoom = 9,
    MoveInFromBottom = 10,
    MoveInFromLeft = 11,
    MoveInFromRight = 12,
    MoveInFromTop = 13,
    PageTurnForward = 14,
    Progress = 15,
    ProgressHorizontal = 16,
    ProgressInOut = 17,
    ProgressOutIn = 18,
    ProgressRadialCounterClockwise = 19,
    ProgressRadialClockwise = 20,
    ProgressVertical = 21,
    RotoZoom = 22,
    ShrinkGrow = 23,
    SlideInFromBottom = 24,
    SlideInFromLeft = 25,
    SlideInFromRight = 26,
    SlideInFromTop = 27,
    SplitColumns = 28,
    SplitRows = 29,
    TurnOffTiles = 30,
    ZoomFlipAngular = 31,
    ZoomFlipHorizontal = 32,
    ZoomFlipVertical = 33,
};

// Scene navigation through the engine's director. Stateless; every operation is static.
class QELNavigation {
public:
    QELNavigation() = delete;

    // Replaces the running scene by `scene` (from the next frame), with no transition.
    static void presentView(kiln::Scene* scene);
    // Replaces the running scene by a `transition` lasting `duration` seconds that leads to
    // `scene`. A transition value outside 0-33 does nothing at all.
    static void presentView(kiln::Scene* scene, QELTransition transition, float duration);
    static void pushView(kiln::Scene* scene);
    static void popView();
    static void popToRootView();
    // Ends the director: drawing stops and every scene is released.
    static void end();
    static void pause();
    static void resume();
};
