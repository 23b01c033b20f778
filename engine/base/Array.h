#pragma once

#include <cstddef>
#include <vector>

#include "base/Ref.h"

namespace kiln {

// A reference-counted list of engine objects. The array retains each object it holds and
// releases it when the object is removed or the array dies. Null objects are not stored.
class Array : public Ref {
public:
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    static Array* create();
    static Array* createWithCapacity(std::size_t capacity);

    void addObject(Ref* object);
    void insertObject(Ref* object, std::size_t index);
    // Null (and an assertion) when `index` is out of range.
    Ref* objectAtIndex(std::size_t index) const;
    Ref* lastObject() const;
    std::size_t count() const { return m_objects.size(); }
    std::size_t capacity() const { return m_objects.capacity(); }
    bool containsObject(const Ref* object) const;
    std::size_t indexOfObject(const Ref* object) const;
    // Removes the first occurrence; an object not in the array is ignored.
    void removeObject(Ref* object);
    void removeObjectAtIndex(std::size_t index);
    void removeAllObjects();

    // Iteration over the held objects, in order. Do not add or remove while iterating.
    std::vector<Ref*>::const_iterator begin() const { return m_objects.begin(); }
    std::vector<Ref*>::const_iterator end() const { return m_objects.end(); }

protected:
    Array() = default;
    ~Array() override;

private:
    std::vector<Ref*> m_objects;
};

}  // namespace kiln
