#include "QELArray.h"

QELArray* QELArray::fromList(std::initializer_list<kiln::Ref*> objects) {
    if (objects.size() == 0 || *objects.begin() == nullptr)
        return nullptr;
    auto* array = new QELArray();
    array->autorelease();
    // The list ends at the first null, as a null-terminated argument list does.
    for (kiln::Ref* object : objects) {
        if (!object)
            break;
        array->addObject(object);
    }
    return array;
}
