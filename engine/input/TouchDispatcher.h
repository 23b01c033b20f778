#pragma once

// Threads (module input): the GL thread only. The platform hands touches and keys over on
// that thread (the renderer's natives run there); the dispatcher is not guarded.

#include <map>
#include <memory>
#include <vector>

#include "base/RefPtr.h"

namespace kiln {

class Event;
class Touch;

using TouchSet = std::vector<Touch*>;
// The touches that are down, by id (the view's table).
using TouchTable = std::map<int, RefPtr<Touch>>;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Receives touches one at a time. Returning true from touchBegan claims the touch: its
// moved, ended and cancelled events then come to this delegate.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool touchBegan(Touch* touch, Event* event) = 0;
    virtual void touchMoved(Touch* /*touch*/, Event* /*event*/) {}
    virtual void touchEnded(Touch* /*touch*/, Event* /*event*/) {}
    virtual void touchCancelled(Touch* /*touch*/, Event* /*event*/) {}
};

// Receives every touch of a phase together (the touches not swallowed by targeted delegates).
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate() = default;
    virtual void touchesBegan(const TouchSet& /*touches*/, Event* /*event*/) {}
    virtual void touchesMoved(const TouchSet& /*touches*/, Event* /*event*/) {}
    virtual void touchesEnded(const TouchSet& /*touches*/, Event* /*event*/) {}
    virtual void touchesCancelled(const TouchSet& /*touches*/, Event* /*event*/) {}
};

// Delivers touch phases: first to targeted delegates in ascending priority (lower first, ties
// in the order added); a touch claimed by a swallowing delegate goes no further; then the
// remaining touches go to the standard delegates as one set. Delegates added or removed during
// a dispatch take effect after it; a delegate removed during a dispatch is not called again
// by it (it may be gone by then). Delegates are not owned; adding one twice keeps the first.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeDelegate(StandardTouchDelegate* delegate);
    void removeAllDelegates();
    bool isDispatchEnabled() const { return m_enabled; }
    void setDispatchEnabled(bool enabled) { m_enabled = enabled; }

    void dispatch(TouchPhase phase, const TouchSet& touches, Event* event);
    // Ends every touch of `down` as cancelled (going to the background: no finger may stay
    // down while the app is away): the table is emptied first, so the ids are free for the
    // next touches, then one cancelled phase goes out with them all.
    void cancelAll(TouchTable& down);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
    bool m_enabled = true;
};

// Layers that enabled the Back key get keyBackClicked() when the platform's Back key is
// pressed.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    // Calls keyBackClicked() on every registered delegate; safe against changes meanwhile.
    void dispatchBack();
    void dispatchMenu();

private:
    void dispatchKey(void (KeypadDelegate::*key)());

    std::vector<KeypadDelegate*> m_delegates;
    std::vector<KeypadDelegate*> m_pendingRemoval;
    int m_dispatching = 0;
};

// Menu handlers are asked before layers.
constexpr int kMenuHandlerPriority = -128;

}  // namespace kiln
