/*
 * Fits a design resolution into the pixel frame and turns platform touch input into phases sent
 * through the view's dispatchers. Frame size, requested design size and policy feed one refit,
 * which stores the scales, viewport and effective design size that the conversions and
 * visible-area queries read. Touches live in a table keyed by platform id: a begin adds an entry,
 * a move updates it, and an end or cancel removes it before handlers run.
 */
#include "director/GLView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/Engine.h"
#include "base/Log.h"
#include "input/Touch.h"

namespace kiln {

namespace {

bool touchArgumentsValid(int count, const int ids[], const float xs[], const float ys[]) {
    return count > 0 && ids && xs && ys;
}

// A touch at no real place (infinity or NaN) would carry it into every node it reaches.
bool finitePlace(float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

void dispatchTouches(TouchDispatcher& dispatcher, TouchPhase phase, const TouchSet& touches) {
    if (touches.empty())
        return;
    // The event lives on this stack frame, so it is valid only until dispatch returns.
    Event event;
    dispatcher.dispatch(phase, touches, &event);
}

}  // namespace

// The engine's slot owns one reference and its deleter only releases it, so a view retained
// elsewhere outlives the slot.
GLView* GLView::getInstance() {
    // The engine holds the view's first reference.
    return Engine::get().obtain<GLView>(
        EnginePart::View, [] { return new GLView(); },
        [](void* view) { static_cast<GLView*>(view)->release(); });
}

void GLView::destroyInstance() {
    // Going through current() rather than get() leaves nothing to do when there is no engine.
    if (Engine* engine = Engine::current())
        engine->drop(EnginePart::View);
}

GLView* GLView::create() {
    GLView* view = new GLView();
    view->autorelease();
    return view;
}

GLView* GLView::createWithFrameSize(float width, float height) {
    GLView* view = create();
    view->setFrameSize(width, height);
    return view;
}

GLView::~GLView() = default;

void GLView::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
    updateDesignResolution();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    KILN_ASSERT(width > 0.0f && height > 0.0f, "design resolution must be positive");
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative sizes. The previous resolution then stays in force.
    if (!(width > 0.0f && height > 0.0f))
        return;
    m_requestedDesignSize = Size(width, height);
    m_policy = policy;
    updateDesignResolution();
}

Size GLView::getDesignResolutionSize() const {
    return m_policy == ResolutionPolicy::None ? m_frameSize : m_designSize;
}

void GLView::updateDesignResolution() {
    const float fw = m_frameSize.width;
    const float fh = m_frameSize.height;
    // Scales of 1 keep the conversions free of division by zero until a frame size arrives and
    // setFrameSize() refits.
    if (m_policy == ResolutionPolicy::None || fw <= 0.0f || fh <= 0.0f) {
        // Without a frame there is nothing to fit yet; keep one point per pixel.
        m_designSize = m_policy == ResolutionPolicy::None ? m_frameSize : m_requestedDesignSize;
        m_scaleX = m_scaleY = 1.0f;
        m_viewport = Rect(0.0f, 0.0f, fw, fh);
        return;
    }

    // Each refit starts from the requested size, because the fixed policies overwrite one side of
    // m_designSize and repeated resizes would otherwise build on an adjusted value.
    m_designSize = m_requestedDesignSize;
    float sx = fw / m_designSize.width;
    float sy = fh / m_designSize.height;
    switch (m_policy) {
        case ResolutionPolicy::ExactFit:
            break;
        case ResolutionPolicy::NoBorder:
            // The larger scale covers the frame: a 960x640 design in a 1920x1080 frame gives 2 and
            // 1.6875, so 2 is used and the design becomes 1280 pixels high.
            sx = sy = std::max(sx, sy);
            break;
        case ResolutionPolicy::ShowAll:
        case ResolutionPolicy::ShowAllSurround:
            sx = sy = std::min(sx, sy);
            break;
        case ResolutionPolicy::FixedHeight:
            // The height sets the scale and the width absorbs the difference: 960x640 in a
            // 1920x960 frame scales by 1.5 and becomes 1280x640 points.
            sx = sy;
            m_designSize.width = fw / sy;
            break;
        case ResolutionPolicy::FixedWidth:
            sy = sx;
            m_designSize.height = fh / sx;
            break;
        case ResolutionPolicy::None:
            break;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    const float vw = m_designSize.width * sx;
    const float vh = m_designSize.height * sy;
    // Centres the design area. The origin is negative where the area overflows: 1280 pixels of
    // height in a 1080 frame start at -100.
    m_viewport = Rect((fw - vw) * 0.5f, (fh - vh) * 0.5f, vw, vh);
}

Size GLView::getVisibleSize() const {
    if (m_policy == ResolutionPolicy::NoBorder && m_scaleX > 0.0f && m_scaleY > 0.0f) {
        // Frame pixels divided by the scale: 1920x1080 at scale 2 shows 960x540 points of a
        // 960x640 design, and getVisibleOrigin() then returns (0, 50).
        return Size(m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
    }
    return getDesignResolutionSize();
}

Vec2 GLView::getVisibleOrigin() const {
    if (m_policy == ResolutionPolicy::NoBorder) {
        const Size visible = getVisibleSize();
        return Vec2((m_designSize.width - visible.width) * 0.5f,
                    (m_designSize.height - visible.height) * 0.5f);
    }
    return Vec2();
}

Rect GLView::getFrameRectInPoints() const {
    const Size design = getDesignResolutionSize();
    if (m_policy != ResolutionPolicy::ShowAllSurround || !(m_scaleX > 0.0f && m_scaleY > 0.0f))
        return Rect(0.0f, 0.0f, design.width, design.height);
    // Shifts the origin back by the border: a 960x640 design in a 1920x960 frame has scale 1.5 and
    // viewport x 240, so the rectangle starts at x -160 and is 1280 points wide.
    return Rect(-m_viewport.origin.x / m_scaleX, -m_viewport.origin.y / m_scaleY,
                m_frameSize.width / m_scaleX, m_frameSize.height / m_scaleY);
}

Vec2 GLView::convertToGL(const Vec2& viewPoint) const {
    // The viewport is symmetric in the frame, so its offset from the top equals its offset
    // from the bottom and the same origin serves both directions of y.
    const float x = (viewPoint.x - m_viewport.origin.x) / m_scaleX;
    const float yDown = (viewPoint.y - m_viewport.origin.y) / m_scaleY;
    // Flips y within the design height. With scale 2, viewport y -100 and height 640, the frame's
    // top edge gives yDown 50 and y 590, the top of the visible area.
    return Vec2(x, getDesignResolutionSize().height - yDown);
}

Vec2 GLView::convertToUI(const Vec2& glPoint) const {
    const float x = glPoint.x * m_scaleX + m_viewport.origin.x;
    const float y = (getDesignResolutionSize().height - glPoint.y) * m_scaleY + m_viewport.origin.y;
    return Vec2(x, y);
}

void GLView::handleTouchesBegin(int count, const int ids[], const float xs[], const float ys[]) {
    if (!touchArgumentsValid(count, ids, xs, ys))
        return;
    std::vector<RefPtr<Touch>> began;
    for (int i = 0; i < count; ++i) {
        if (m_touches.count(ids[i]) || !finitePlace(xs[i], ys[i]))
            continue;  // already down (the platform repeated itself), or at no place
        RefPtr<Touch> touch(Touch::create(ids[i]));
        touch->setTouchInfo(ids[i], xs[i], ys[i]);
        // Entering the touch at once also makes a second entry with the same id in this call count
        // as already down.
        m_touches.emplace(ids[i], touch);
        began.push_back(touch);
    }
    dispatchTouches(m_touchDispatcher, TouchPhase::Began, TouchSet(began.begin(), began.end()));
}

void GLView::handleTouchesMove(int count, const int ids[], const float xs[], const float ys[]) {
    if (!touchArgumentsValid(count, ids, xs, ys))
        return;
    std::vector<RefPtr<Touch>> moved;
    for (int i = 0; i < count; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end() || !finitePlace(xs[i], ys[i]))
            continue;
        // The position is updated before dispatch, so handlers see where the touch is now.
        it->second->setTouchInfo(ids[i], xs[i], ys[i]);
        moved.push_back(it->second);
    }
    dispatchTouches(m_touchDispatcher, TouchPhase::Moved, TouchSet(moved.begin(), moved.end()));
}

void GLView::handleTouchesEnd(int count, const int ids[], const float xs[], const float ys[]) {
    finishTouches(false, count, ids, xs, ys);
}

void GLView::handleTouchesCancel(int count, const int ids[], const float xs[], const float ys[]) {
    finishTouches(true, count, ids, xs, ys);
}

void GLView::finishTouches(bool cancelled, int count, const int ids[], const float xs[],
                           const float ys[]) {
    if (!touchArgumentsValid(count, ids, xs, ys))
        return;
    // The touches leave the table before dispatch (a handler may start new ones) and stay
    // alive in this list until every handler has seen them.
    std::vector<RefPtr<Touch>> finished;
    for (int i = 0; i < count; ++i) {
        auto it = m_touches.find(ids[i]);
        if (it == m_touches.end())
            continue;
        // An end at no place still ends the touch, where it was last.
        if (finitePlace(xs[i], ys[i]))
            it->second->setTouchInfo(ids[i], xs[i], ys[i]);
        // The reference is taken before the erase, which invalidates `it` and drops the table's
        // own reference.
        finished.push_back(it->second);
        m_touches.erase(it);
    }
    dispatchTouches(m_touchDispatcher, cancelled ? TouchPhase::Cancelled : TouchPhase::Ended,
                    TouchSet(finished.begin(), finished.end()));
}

void GLView::cancelAllTouches() {
    m_touchDispatcher.cancelAll(m_touches);
}

void GLView::handleBackKey() {
    m_keypadDispatcher.dispatchBack();
}

void GLView::handleMenuKey() {
    m_keypadDispatcher.dispatchMenu();
}

}  // namespace kiln
