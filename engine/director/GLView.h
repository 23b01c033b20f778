#pragma once

#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/Types.h"
#include "input/TouchDispatcher.h"

namespace kiln {

class Touch;

// How the design resolution is fitted into the frame.
enum class ResolutionPolicy {
    // No design resolution: the design size is the frame size, one point per pixel.
    None,
    // Stretches the design size over the whole frame; x and y scale independently.
    ExactFit,
    // Uniform scale that fills the frame; the overflowing edges of the design are cropped.
    NoBorder,
    // Uniform scale that shows the whole design; the frame gets borders.
    ShowAll,
    // Keeps the design height; the design width follows the frame's aspect ratio.
    FixedHeight,
    // Keeps the design width; the design height follows the frame's aspect ratio.
    FixedWidth,
    // Uniform scale that shows the whole design, centred, as ShowAll; the frame beyond it is
    // no border but the scene as drawn there, in the same design points (below 0 or beyond
    // the design size), and touches there reach the scene in those points. The design and
    // visible sizes stay the design size, so nothing laid out on them moves.
    ShowAllSurround,
};

// The surface the engine draws into, without any platform code: its frame size in pixels,
// the design resolution that scenes lay out in, and the entry points through which the
// platform delivers touches (view pixels, y down) and the Back key, with the touch and keypad
// dispatchers they are delivered through (the director's, while it shows this view).
class GLView : public Ref {
public:
    // The engine's view (base/Engine.h), the one the platform fills in and the application
    // hands to the director; made on first use, never null.
    static GLView* getInstance();
    // Drops the engine's view; the next getInstance() makes a new one.
    static void destroyInstance();
    // A separate autoreleased view (tests, tools).
    static GLView* create();
    static GLView* createWithFrameSize(float width, float height);

    // Frame size in pixels. Changing it refits the design resolution.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }

    // Design size in points and the policy that fits it into the frame. A non-positive size
    // is refused with an assertion line.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size (adjusted by FixedWidth/FixedHeight), or the frame size without policy.
    Size getDesignResolutionSize() const;
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    // Pixels per design point along each axis.
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // Where the design area lies in the frame, in pixels from the frame's bottom-left corner;
    // it may reach outside the frame (NoBorder).
    const Rect& getViewportRect() const { return m_viewport; }
    // The part of the design area that is on screen, in design points.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The whole frame in design points: the design area and, with ShowAllSurround, the
    // surround beyond it (origin below zero, size beyond the design size). Otherwise the
    // design area, the part of the frame the scene is drawn into.
    Rect getFrameRectInPoints() const;

    // View pixels (y down from the frame's top) to design points (y up), and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // Touch entry points, positions in view pixels. Began starts a touch for each id that is
    // not already down; moved, ended and cancelled ignore ids that are not down. Ended and
    // cancelled free the id for reuse. A position that is not finite is no place: began and
    // moved skip that entry, ended and cancelled end the touch where it was last. Each call
    // dispatches one phase through the view's touch dispatcher with the touches it concerns
    // (nothing when none).
    void handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]);
    // The platform's Back and Menu keys, sent to the view's keypad dispatcher.
    void handleBackKey();
    void handleMenuKey();
    // Cancels every touch that is down, through the view's touch dispatcher (cancelAll).
    void cancelAllTouches();
    // Number of touches currently down.
    std::size_t getActiveTouchCount() const { return m_touches.size(); }
    // Whether the touch `id` is down (began, and not yet ended or cancelled).
    bool isTouchDown(int id) const { return m_touches.count(id) != 0; }

    TouchDispatcher* getTouchDispatcher() { return &m_touchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() { return &m_keypadDispatcher; }

protected:
    GLView() = default;
    ~GLView() override;

private:
    void updateDesignResolution();
    void finishTouches(bool cancelled, int count, const int ids[], const float xs[],
                       const float ys[]);

    Size m_frameSize;
    Size m_requestedDesignSize;
    Size m_designSize;
    ResolutionPolicy m_policy = ResolutionPolicy::None;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Rect m_viewport;
    TouchTable m_touches;
    TouchDispatcher m_touchDispatcher;
    KeypadDispatcher m_keypadDispatcher;
};

}  // namespace kiln
