#pragma once

#include <functional>

#include "actions/Action.h"
#include "base/RefPtr.h"

namespace kiln {

// Instant actions that call back into game code when their time comes. A call is its own
// reverse (it happens at one moment), so sequences containing calls can be reversed.
// Stopping or removing actions of the target from inside the callback is safe.

// Calls `function` with no arguments.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

private:
    explicit CallFunc(std::function<void()> f) : m_function(std::move(f)) {}

    std::function<void()> m_function;
};

// Calls `function` with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);

    void update(float t) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

private:
    explicit CallFuncN(std::function<void(Node*)> f) : m_function(std::move(f)) {}

    std::function<void(Node*)> m_function;
};

// Calls `function` with the target node and an opaque pointer that the action does not own.
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(std::function<void(Node*, void*)> function, void* data);

    void update(float t) override;
    CallFuncND* clone() const override;
    CallFuncND* reverse() const override { return clone(); }

private:
    CallFuncND(std::function<void(Node*, void*)> f, void* data)
        : m_function(std::move(f)), m_data(data) {}

    std::function<void(Node*, void*)> m_function;
    void* m_data;
};

// Calls `function` with `object`, which the action retains for its lifetime.
class CallFuncO : public ActionInstant {
public:
    static CallFuncO* create(std::function<void(Ref*)> function, Ref* object);

    void update(float t) override;
    CallFuncO* clone() const override;
    CallFuncO* reverse() const override { return clone(); }
    Ref* getObject() const { return m_object.get(); }

private:
    CallFuncO(std::function<void(Ref*)> f, Ref* object)
        : m_function(std::move(f)), m_object(object) {}

    std::function<void(Ref*)> m_function;
    RefPtr<Ref> m_object;
};

}  // namespace kiln
