#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "base/Array.h"

// A reference-counted list of engine objects; it retains what it holds.
class QELArray : public kiln::Array {
public:
    // Autoreleased array of `first` and the objects after it up to the first null (the rest
    // ignored); when `first` is null no array is made and null is returned.
    template <class... More>
    requires(std::is_convertible_v<More, kiln::Ref*>&&...) static QELArray* setObjects(
        kiln::Ref* first, More... more) {
        return fromList({first, static_cast<kiln::Ref*>(more)...});
    }
    // Appends `object` (retained); null is not stored.
    void setObject(kiln::Ref* object) { addObject(object); }
    unsigned fetchObjectCount() const { return static_cast<unsigned>(count()); }
    // The object at `index`; null (and an assertion line) when out of range.
    kiln::Ref* fetchObject(unsigned index) const { return objectAtIndex(index); }

protected:
    QELArray() = default;
    ~QELArray() override = default;

private:
    static QELArray* fromList(std::initializer_list<kiln::Ref*> objects);
};
