/*
 * Instant actions whose update calls a stored std::function; they differ in the arguments they
 * hand over. The time is ignored, so each update call means one callback. An empty function is
 * skipped, where calling it would throw std::bad_function_call.
 */
#include "actions/CallFunc.h"

namespace kiln {

using detail::autoreleased;

CallFunc* CallFunc::create(std::function<void()> function) {
    return autoreleased(new CallFunc(std::move(function)));
}

void CallFunc::update(float /*t*/) {
    if (m_function)
        m_function();
}

// Copies the function object, so state captured by value is duplicated as it stands now.
CallFunc* CallFunc::clone() const {
    return create(m_function);
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return autoreleased(new CallFuncN(std::move(function)));
}

void CallFuncN::update(float /*t*/) {
    if (m_function)
        m_function(m_target);
}

CallFuncN* CallFuncN::clone() const {
    return create(m_function);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> function, void* data) {
    return autoreleased(new CallFuncND(std::move(function), data));
}

void CallFuncND::update(float /*t*/) {
    if (m_function)
        m_function(m_target, m_data);
}

// Both actions hold the same data pointer; what it points to is not copied.
CallFuncND* CallFuncND::clone() const {
    return create(m_function, m_data);
}

CallFuncO* CallFuncO::create(std::function<void(Ref*)> function, Ref* object) {
    return autoreleased(new CallFuncO(std::move(function), object));
}

void CallFuncO::update(float /*t*/) {
    if (m_function)
        m_function(m_object.get());
}

CallFuncO* CallFuncO::clone() const {
    return create(m_function, m_object.get());
}

}  // namespace kiln
