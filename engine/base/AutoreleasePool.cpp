#include "base/AutoreleasePool.h"

#include <algorithm>

#include "base/Ref.h"

namespace kiln {

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    m_objects.push_back(object);
}

void AutoreleasePool::drain() {
    // Swap first: a destructor run by a release may autorelease new objects, which then
    // wait for the next drain instead of invalidating the loop.
    m_draining.swap(m_objects);
    for (Ref* object : m_draining)
        object->release();
    m_draining.clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace kiln
