#pragma once

// Threads (module base: objects, geometry, strings, log): the GL thread, the one that runs
// the director's frames. Reference counts and the autorelease pool are neither atomic nor
// guarded; an object made on another thread must not be retained, released or autoreleased
// there. Log lines (Log.h) may come from any thread as long as no listener is added or
// removed meanwhile; listeners run on the thread that logs.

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
