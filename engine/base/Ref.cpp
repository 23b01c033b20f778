/*
 * Keeps the intrusive count that deletes an object when its last reference goes, and a
 * process-wide tally of live objects.
 */
#include "base/Ref.h"

#include "base/AutoreleasePool.h"
#include "base/Log.h"

namespace kiln {

namespace {
std::size_t g_liveRefs = 0;
}

Ref::Ref() {
    ++g_liveRefs;
}

Ref::~Ref() {
    --g_liveRefs;
}

void Ref::retain() {
    KILN_ASSERT(m_refCount > 0, "retain of a dead object");
    ++m_refCount;
}

void Ref::release() {
    KILN_ASSERT(m_refCount > 0, "release of a dead object");
    if (m_refCount == 0)
        return;
    if (--m_refCount == 0)
        delete this;
}

Ref* Ref::autorelease() {
    // The count stays unchanged: the pool takes over an existing reference.
    AutoreleasePool::instance().add(this);
    return this;
}

std::size_t Ref::liveCount() {
    return g_liveRefs;
}

}  // namespace kiln
