/*
 * Delivers touch phases and keypad keys to registered delegates while letting those delegates
 * register and unregister from inside their own callbacks. A touch phase first goes touch by touch
 * through the targeted list, and what no delegate swallowed goes as one set through the standard
 * list. A depth counter tells whether a dispatch is running: meanwhile changes to the touch lists
 * are queued as operations, and the outermost dispatch replays them in order when it ends. The
 * keypad side uses the same counter idea but appends new delegates at once and defers only the
 * removals.
 */
#include "input/TouchDispatcher.h"

#include <algorithm>

#include "base/Log.h"
#include "base/RefPtr.h"
#include "input/Touch.h"

namespace kiln {

// Holds the two sorted lists, the queue of deferred changes and the dispatch depth. The functions
// ending in Now, and erase(), change a list directly, so they may run only when no loop is walking
// it.
struct TouchDispatcher::Impl {
    struct Targeted {
        TargetedTouchDelegate* delegate;
        int priority;
        bool swallows;
        // Set when the delegate is removed during a dispatch: it hears nothing more, and
        // the entry goes when the dispatch ends.
        bool removed = false;
        // Touches this delegate claimed at began; kept alive so that an address cannot be
        // reused by a new touch while the claim stands.
        std::vector<RefPtr<Touch>> claimed;
    };
    struct Standard {
        StandardTouchDelegate* delegate;
        int priority;
        bool removed = false;
    };
    enum class OpKind { AddTargeted, AddStandard, RemoveTargeted, RemoveStandard, RemoveAll };
    struct Op {
        OpKind kind;
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        int priority = 0;
        bool swallows = false;
    };

    std::vector<Targeted> targeted;
    std::vector<Standard> standard;
    std::vector<Op> pending;
    // Depth rather than a flag, because a handler may call dispatch() again; the lists may change
    // only when it is back at 0.
    int dispatching = 0;

    // Ascending priority; a new entry goes after the existing ones of equal priority.
    template <class Entry>
    static void insertSorted(std::vector<Entry>& list, Entry entry) {
        // upper_bound finds the first entry with a strictly greater priority, which keeps ties in
        // the order added: a new 0 put into -128, 0, 0, 5 lands at index 3, just before the 5.
        auto at = std::upper_bound(
            list.begin(), list.end(), entry.priority,
            [](int priority, const Entry& existing) { return priority < existing.priority; });
        list.insert(at, std::move(entry));
    }

    template <class Entry, class Delegate>
    static bool contains(const std::vector<Entry>& list, Delegate* delegate) {
        // Entries marked removed do not count as present, so a delegate on its way out does not
        // block its own new registration.
        return std::any_of(list.begin(), list.end(), [delegate](const Entry& e) {
            return e.delegate == delegate && !e.removed;
        });
    }

    template <class Entry, class Delegate>
    static void erase(std::vector<Entry>& list, Delegate* delegate) {
        std::erase_if(list, [delegate](const Entry& e) { return e.delegate == delegate; });
    }

    template <class Entry, class Delegate>
    static void markRemoved(std::vector<Entry>& list, Delegate* delegate) {
        for (Entry& e : list) {
            if (e.delegate == delegate)
                e.removed = true;
        }
    }

    void addTargetedNow(TargetedTouchDelegate* delegate, int priority, bool swallows) {
        // A second add changes nothing, not even the priority: added at 0 and then at 5, the
        // delegate stays at 0. To move it, remove it first and add it again.
        if (contains(targeted, delegate))
            return;
        insertSorted(targeted, Targeted{delegate, priority, swallows, false, {}});
    }

    void addStandardNow(StandardTouchDelegate* delegate, int priority) {
        if (contains(standard, delegate))
            return;
        insertSorted(standard, Standard{delegate, priority, false});
    }

    // Marked entries go first, then the queued changes are replayed in the order they were made.
    // Removing a registered delegate and adding it again in one dispatch therefore leaves a fresh
    // entry with the new priority and no claimed touches, while adding a new one and then removing
    // it leaves none.
    void applyPending() {
        std::erase_if(targeted, [](const Targeted& e) { return e.removed; });
        std::erase_if(standard, [](const Standard& e) { return e.removed; });
        std::vector<Op> ops;
        // Takes the queue over and leaves pending empty for the next dispatch.
        ops.swap(pending);
        for (const Op& op : ops) {
            switch (op.kind) {
                case OpKind::AddTargeted:
                    addTargetedNow(op.targeted, op.priority, op.swallows);
                    break;
                case OpKind::AddStandard:
                    addStandardNow(op.standard, op.priority);
                    break;
                case OpKind::RemoveTargeted:
                    erase(targeted, op.targeted);
                    break;
                case OpKind::RemoveStandard:
                    erase(standard, op.standard);
                    break;
                case OpKind::RemoveAll:
                    targeted.clear();
                    standard.clear();
                    break;
            }
        }
    }

    // Offers one touch to the targeted delegates; returns true when one swallowed it.
    bool offerTargeted(TouchPhase phase, Touch* touch, Event* event) {
        // The reference stays valid across the callbacks below only because nothing is inserted
        // into or erased from this list while dispatching is above 0.
        for (Targeted& entry : targeted) {
            if (entry.removed)
                continue;
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                claimed = entry.delegate->touchBegan(touch, event);
                // The delegate may have removed itself inside touchBegan(), so the mark is read
                // again after the call; a removed one gets no claim, though its answer still
                // counts for swallowing below.
                if (claimed && !entry.removed)
                    entry.claimed.emplace_back(touch);
            } else {
                // Later phases go only to delegates that claimed this same Touch object at began,
                // so the caller must pass the same object through the whole life of a finger.
                auto it = std::find(entry.claimed.begin(), entry.claimed.end(), touch);
                if (it == entry.claimed.end())
                    continue;
                claimed = true;
                // Keep the touch alive through the call even when the claim ends here.
                RefPtr<Touch> keep = *it;
                // The claim is dropped before the callback, so the iterator is not used after
                // delegate code has run, when a nested dispatch could have altered the claimed
                // list.
                if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
                    entry.claimed.erase(it);
                }
                switch (phase) {
                    case TouchPhase::Moved:
                        entry.delegate->touchMoved(touch, event);
                        break;
                    case TouchPhase::Ended:
                        entry.delegate->touchEnded(touch, event);
                        break;
                    case TouchPhase::Cancelled:
                        entry.delegate->touchCancelled(touch, event);
                        break;
                    case TouchPhase::Began:
                        break;
                }
            }
            // Swallowing needs both a claim and the flag. A claim without the flag lets the touch
            // go on to the later targeted delegates and to the standard ones, so several delegates
            // can hold claims on one touch.
            if (claimed && entry.swallows)
                return true;
        }
        return false;
    }

    void offerStandard(TouchPhase phase, const TouchSet& touches, Event* event) {
        for (Standard& entry : standard) {
            // Checked for each entry at its turn, so a delegate removed by an earlier handler of
            // this same phase is already passed over.
            if (entry.removed)
                continue;
            switch (phase) {
                case TouchPhase::Began:
                    entry.delegate->touchesBegan(touches, event);
                    break;
                case TouchPhase::Moved:
                    entry.delegate->touchesMoved(touches, event);
                    break;
                case TouchPhase::Ended:
                    entry.delegate->touchesEnded(touches, event);
                    break;
                case TouchPhase::Cancelled:
                    entry.delegate->touchesCancelled(touches, event);
                    break;
            }
        }
    }
};

TouchDispatcher::TouchDispatcher() : m_impl(std::make_unique<Impl>()) {}

TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    KILN_ASSERT(delegate != nullptr, "touch delegate must not be null");
    // Keeps a null out of the list if execution goes on past the assert; the loops call through
    // the stored pointers without checking them.
    if (!delegate)
        return;
    if (m_impl->dispatching > 0) {
        // Inserting now could reallocate or shift the list under the loop in offerTargeted(), so
        // the add waits in the queue.
        m_impl->pending.push_back(
            {Impl::OpKind::AddTargeted, delegate, nullptr, priority, swallowsTouches});
        return;
    }
    m_impl->addTargetedNow(delegate, priority, swallowsTouches);
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    KILN_ASSERT(delegate != nullptr, "touch delegate must not be null");
    if (!delegate)
        return;
    if (m_impl->dispatching > 0) {
        m_impl->pending.push_back({Impl::OpKind::AddStandard, nullptr, delegate, priority, false});
        return;
    }
    m_impl->addStandardNow(delegate, priority);
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate)
        return;
    if (m_impl->dispatching > 0) {
        // The mark silences an entry already in the list at once. The queued removal is for an add
        // queued earlier in the same dispatch, which has no entry to mark yet and would otherwise
        // survive the replay.
        Impl::markRemoved(m_impl->targeted, delegate);
        m_impl->pending.push_back({Impl::OpKind::RemoveTargeted, delegate, nullptr, 0, false});
        return;
    }
    Impl::erase(m_impl->targeted, delegate);
}

void TouchDispatcher::removeDelegate(StandardTouchDelegate* delegate) {
    if (!delegate)
        return;
    if (m_impl->dispatching > 0) {
        Impl::markRemoved(m_impl->standard, delegate);
        m_impl->pending.push_back({Impl::OpKind::RemoveStandard, nullptr, delegate, 0, false});
        return;
    }
    Impl::erase(m_impl->standard, delegate);
}

void TouchDispatcher::removeAllDelegates() {
    if (m_impl->dispatching > 0) {
        for (auto& e : m_impl->targeted)
            e.removed = true;
        for (auto& e : m_impl->standard)
            e.removed = true;
        // Queued like the other changes so that order counts: adds queued before it are wiped,
        // adds queued after it stay.
        m_impl->pending.push_back({Impl::OpKind::RemoveAll});
        return;
    }
    m_impl->targeted.clear();
    m_impl->standard.clear();
}

void TouchDispatcher::dispatch(TouchPhase phase, const TouchSet& touches, Event* event) {
    // While dispatch is disabled a phase is dropped, not kept for later.
    if (!m_enabled || touches.empty())
        return;
    Impl& impl = *m_impl;
    // While dispatching, the two lists keep their size and order: additions and removals
    // are queued (removed delegates are only marked), so the loops below stay valid.
    ++impl.dispatching;
    TouchSet remaining;
    remaining.reserve(touches.size());
    for (Touch* touch : touches) {
        // Each touch is judged alone: of two touches in one set, a swallowed first one leaves just
        // the second for the standard delegates.
        if (!impl.offerTargeted(phase, touch, event))
            remaining.push_back(touch);
    }
    if (!remaining.empty())
        impl.offerStandard(phase, remaining, event);
    // A nested dispatch takes the depth from 2 to 1 and leaves the queue alone, since the outer
    // loop is still walking the lists.
    if (--impl.dispatching == 0)
        impl.applyPending();
}

void TouchDispatcher::cancelAll(TouchTable& down) {
    if (down.empty())
        return;
    // Kept alive here until every handler has seen them.
    std::vector<RefPtr<Touch>> cancelled;
    // These references replace the table's own, which the clear() below gives up; the set passed
    // to dispatch() holds plain pointers and relies on them.
    cancelled.reserve(down.size());
    for (auto& entry : down)
        cancelled.push_back(entry.second);
    down.clear();
    // Lives on the stack for this one call, so a handler must not keep the pointer.
    Event event;
    dispatch(TouchPhase::Cancelled, TouchSet(cancelled.begin(), cancelled.end()), &event);
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (!delegate)
        return;
    // Looked up before the duplicate check, because a delegate awaiting removal is still in
    // m_delegates and would otherwise pass for registered, only to be erased when the dispatch
    // ends.
    auto pending = std::find(m_pendingRemoval.begin(), m_pendingRemoval.end(), delegate);
    if (pending != m_pendingRemoval.end()) {
        // Removed and added again within one dispatch: it simply stays.
        m_pendingRemoval.erase(pending);
        return;
    }
    if (std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end())
        return;
    m_delegates.push_back(delegate);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    if (!delegate)
        return;
    if (m_dispatching > 0) {
        // Only a registered delegate is queued. Otherwise a later addDelegate() in the same
        // dispatch would find the stale entry, cancel it and return without ever registering the
        // delegate.
        if (std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end()) {
            m_pendingRemoval.push_back(delegate);
        }
        return;
    }
    std::erase(m_delegates, delegate);
}

void KeypadDispatcher::dispatchBack() {
    // A pointer to a virtual member function still calls the override of each delegate.
    dispatchKey(&KeypadDelegate::keyBackClicked);
}

void KeypadDispatcher::dispatchMenu() {
    dispatchKey(&KeypadDelegate::keyMenuClicked);
}

void KeypadDispatcher::dispatchKey(void (KeypadDelegate::*key)()) {
    ++m_dispatching;
    // Delegates added meanwhile are appended and wait for the next key; removed ones are
    // skipped at once.
    const std::size_t count = m_delegates.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index and copied out, because a handler that adds a delegate can make the vector
        // reallocate, which would break iterators and references.
        KeypadDelegate* delegate = m_delegates[i];
        if (std::find(m_pendingRemoval.begin(), m_pendingRemoval.end(), delegate) !=
            m_pendingRemoval.end()) {
            continue;
        }
        (delegate->*key)();
    }
    // Erasing waits for the outermost call; done earlier it would shift the entries under the
    // indexes of the loops still running.
    if (--m_dispatching == 0) {
        for (KeypadDelegate* gone : m_pendingRemoval)
            std::erase(m_delegates, gone);
        m_pendingRemoval.clear();
    }
}

}  // namespace kiln
