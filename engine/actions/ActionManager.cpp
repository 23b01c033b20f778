#include "actions/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "actions/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace kiln {

namespace {

struct Slot {
    Action* action;  // null once removed; the hole is closed after the update
    // Number of the update during which the action was added; it is first stepped in the
    // update after.
    std::uint64_t addedIn;
};

struct Element {
    Node* target = nullptr;
    std::vector<Slot> slots;
    std::size_t live = 0;
    bool paused = false;
    // No running actions left: the target has been released and the element is closed
    // after the update.
    bool dead = false;
    bool hasHoles = false;
};

}  // namespace

// Removal never frees anything in the middle of a call: released actions and targets go to
// `graveyard`, which the outermost call empties when its work is done, so an action that
// removes itself from inside its step is still alive when the step returns, and destructors
// running during the release may call back into the manager.
struct ActionManager::Impl {
    std::vector<std::unique_ptr<Element>> elements;
    std::unordered_map<const Node*, Element*> byTarget;
    std::vector<Ref*> graveyard;
    std::vector<Ref*> releasing;
    std::uint64_t updateCount = 0;
    int depth = 0;
    bool updating = false;
    bool needsCompaction = false;

    Element* find(const Node* target) const {
        auto it = byTarget.find(target);
        return it == byTarget.end() ? nullptr : it->second;
    }

    void removeSlot(Element& e, std::size_t i) {
        Action* action = e.slots[i].action;
        e.slots[i].action = nullptr;
        e.hasHoles = true;
        needsCompaction = true;
        --e.live;
        action->stop();
        graveyard.push_back(action);
        if (e.live == 0)
            kill(e);
    }

    void kill(Element& e) {
        if (e.dead)
            return;
        e.dead = true;
        needsCompaction = true;
        byTarget.erase(e.target);
        graveyard.push_back(e.target);
    }

    void removeAll(Element& e) {
        for (std::size_t i = 0; i < e.slots.size() && !e.dead; ++i) {
            if (e.slots[i].action)
                removeSlot(e, i);
        }
    }

    void compact() {
        if (!needsCompaction)
            return;
        needsCompaction = false;
        std::erase_if(elements, [](const std::unique_ptr<Element>& e) { return e->dead; });
        for (auto& e : elements) {
            if (e->hasHoles) {
                e->hasHoles = false;
                std::erase_if(e->slots, [](const Slot& s) { return s.action == nullptr; });
            }
        }
    }

    void drainGraveyard() {
        while (!graveyard.empty()) {
            releasing.swap(graveyard);
            for (Ref* object : releasing)
                object->release();
            releasing.clear();
        }
    }
};

namespace {

// Marks a public call; the outermost one closes holes (outside updates) and frees what was
// removed once the manager is consistent again.
class CallScope {
public:
    explicit CallScope(ActionManager::Impl& impl) : m_impl(impl) { ++m_impl.depth; }
    ~CallScope() {
        if (m_impl.depth == 1) {
            if (!m_impl.updating)
                m_impl.compact();
            m_impl.drainGraveyard();
        }
        --m_impl.depth;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    ActionManager::Impl& m_impl;
};

}  // namespace

ActionManager::ActionManager() : m_impl(new Impl()) {}

ActionManager::~ActionManager() {
    removeAllActions();
    delete m_impl;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    KILN_ASSERT(action != nullptr, "ActionManager: null action");
    KILN_ASSERT(target != nullptr, "ActionManager: null target");
    if (!action || !target)
        return;
    CallScope scope(*m_impl);
    Element* e = m_impl->find(target);
    if (e) {
        for (const Slot& s : e->slots) {
            if (s.action == action) {
                KILN_ASSERT(false, "ActionManager: action already running");
                return;
            }
        }
    } else {
        auto element = std::make_unique<Element>();
        element->target = target;
        element->paused = paused;
        target->retain();
        e = element.get();
        m_impl->elements.push_back(std::move(element));
        m_impl->byTarget.emplace(target, e);
    }
    action->retain();
    e->slots.push_back(Slot{action, m_impl->updating ? m_impl->updateCount : 0});
    ++e->live;
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    CallScope scope(*m_impl);
    Element* e = m_impl->find(action->getOriginalTarget());
    if (!e)
        return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action == action) {
            m_impl->removeSlot(*e, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    CallScope scope(*m_impl);
    Element* e = m_impl->find(target);
    if (!e)
        return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        Action* a = e->slots[i].action;
        if (a && a->getTag() == tag) {
            m_impl->removeSlot(*e, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    CallScope scope(*m_impl);
    if (Element* e = m_impl->find(target))
        m_impl->removeAll(*e);
}

void ActionManager::removeAllActions() {
    CallScope scope(*m_impl);
    // Index loop: stopping an action may add elements (an action started from a stop).
    for (std::size_t i = 0; i < m_impl->elements.size(); ++i) {
        Element& e = *m_impl->elements[i];
        if (!e.dead)
            m_impl->removeAll(e);
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (const Element* e = m_impl->find(target)) {
        for (const Slot& s : e->slots) {
            if (s.action && s.action->getTag() == tag)
                return s.action;
        }
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = m_impl->find(target);
    return e ? e->live : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = m_impl->find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = m_impl->find(target))
        e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* e = m_impl->find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    Impl& impl = *m_impl;
    KILN_ASSERT(!impl.updating, "ActionManager: update called from inside an update");
    if (impl.updating)
        return;
    CallScope scope(impl);
    impl.compact();
    impl.updating = true;
    const std::uint64_t now = ++impl.updateCount;
    // Elements and slots appended during the update are not visited: index loops over the
    // counts at the start, and the vectors may grow meanwhile.
    const std::size_t elementCount = impl.elements.size();
    for (std::size_t ei = 0; ei < elementCount; ++ei) {
        Element& e = *impl.elements[ei];
        const std::size_t slotCount = e.slots.size();
        for (std::size_t si = 0; si < slotCount; ++si) {
            if (e.dead || e.paused)
                break;
            Action* action = e.slots[si].action;
            if (!action || e.slots[si].addedIn == now)
                continue;
            action->step(dt);
            // Still in its slot (not removed from inside the step) and finished.
            if (e.slots[si].action == action && action->isDone())
                impl.removeSlot(e, si);
        }
    }
    impl.updating = false;
    impl.compact();
}

}  // namespace kiln
