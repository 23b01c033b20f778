#pragma once

#include <cstddef>

namespace kiln {

// Intrusive reference counting. An object starts with one reference owned by its creator;
// creators of engine objects hand that reference to the autorelease pool, so a caller that
// wants to keep the object retains it (or holds it in a RefPtr).
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Drops one reference; the object deletes itself when the count reaches zero.
    void release();
    // Hands one reference to the current autorelease pool, which releases it when drained.
    Ref* autorelease();
    unsigned referenceCount() const { return m_refCount; }

    // Number of Ref objects alive in the process; tests use it to prove scenes are freed.
    static std::size_t liveCount();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned m_refCount = 1;
};

// Allocates T with its arguments, autoreleases it and returns it typed.
template <class T, class... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T(static_cast<Args&&>(args)...);
    object->autorelease();
    return object;
}

}  // namespace kiln
