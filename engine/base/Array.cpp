/*
 * Keeps an ordered list of counted pointers in which every entry owns one reference. Adding
 * retains before storing; removing takes the pointer out of the vector before releasing it, so
 * code run by a destructor sees a consistent list. Lookups compare addresses and return borrowed
 * pointers, which callers retain if they must outlive the entry.
 */
#include "base/Array.h"

#include <algorithm>

#include "base/Log.h"

namespace kiln {

Array* Array::create() {
    return createWithCapacity(0);
}

Array* Array::createWithCapacity(std::size_t capacity) {
    Array* array = new Array();
    array->m_objects.reserve(capacity);
    // The creator reference goes to the pool, so a caller that keeps the array past the next drain
    // must retain it.
    array->autorelease();
    return array;
}

Array::~Array() {
    removeAllObjects();
}

void Array::addObject(Ref* object) {
    KILN_ASSERT(object != nullptr, "Array::addObject with a null object");
    // KILN_ASSERT reports and carries on, so the guard still has to reject the null.
    if (!object)
        return;
    object->retain();
    m_objects.push_back(object);
}

void Array::insertObject(Ref* object, std::size_t index) {
    KILN_ASSERT(object != nullptr, "Array::insertObject with a null object");
    KILN_ASSERT(index <= m_objects.size(), "Array::insertObject index out of range");
    if (!object || index > m_objects.size())
        return;
    object->retain();
    // An index equal to the size appends.
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(index), object);
}

Ref* Array::objectAtIndex(std::size_t index) const {
    KILN_ASSERT(index < m_objects.size(), "Array::objectAtIndex index out of range");
    return index < m_objects.size() ? m_objects[index] : nullptr;
}

Ref* Array::lastObject() const {
    return m_objects.empty() ? nullptr : m_objects.back();
}

bool Array::containsObject(const Ref* object) const {
    return indexOfObject(object) != kNotFound;
}

std::size_t Array::indexOfObject(const Ref* object) const {
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    return it == m_objects.end() ? kNotFound : static_cast<std::size_t>(it - m_objects.begin());
}

void Array::removeObject(Ref* object) {
    const std::size_t index = indexOfObject(object);
    if (index != kNotFound)
        removeObjectAtIndex(index);
}

void Array::removeObjectAtIndex(std::size_t index) {
    KILN_ASSERT(index < m_objects.size(), "Array::removeObjectAtIndex index out of range");
    if (index >= m_objects.size())
        return;
    Ref* object = m_objects[index];
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
    // Released after the erase: its destructor may look at this array.
    object->release();
}

void Array::removeAllObjects() {
    std::vector<Ref*> objects;
    // Objects added by a destructor during the loop land in the emptied member and are kept.
    objects.swap(m_objects);
    for (Ref* object : objects)
        object->release();
}

}  // namespace kiln
