#pragma once

#include <string>
#include <type_traits>

#include "QELNodeOps.h"
#include "scene/MenuItem.h"

// An image menu item with the toolkit's vocabulary. Every QELButtonImage is made by one of the
// creators below (an engine menu item is not one). Creators return autoreleased items, or null
// when the normal image cannot be loaded; a missing selected or disabled image leaves that
// state showing the normal one.
class QELButtonImage : public QELNodeOps<kiln::MenuItemImage> {
public:
    // Item of two images whose activation calls `(target->*selector)(item)`. The target is not
    // retained: it must outlive the item (a scene owning its buttons does).
    template <class T, class U>
    requires std::is_base_of_v<T, U>
    static QELButtonImage* imageAdd(const std::string& normal, const std::string& selected,
                                    U* target, void (T::*selector)(kiln::Ref*)) {
        return imageAdd(normal, selected, std::string(), bind(target, selector));
    }
    // Item of two images with no callback.
    static QELButtonImage* imageAdd(const std::string& normal, const std::string& selected);
    // Item of two images calling `callback` with the item on activation.
    static QELButtonImage* imageAdd(const std::string& normal, const std::string& selected,
                                    kiln::MenuItem::Callback callback);
    // Item with normal, selected and disabled images, no callback.
    static QELButtonImage* imageAdd(const std::string& normal, const std::string& selected,
                                    const std::string& disabled);
    // Item with three images calling `(target->*selector)(item)`; the target is not retained.
    template <class T, class U>
    requires std::is_base_of_v<T, U>
    static QELButtonImage* imageAdd(const std::string& normal, const std::string& selected,
                                    const std::string& disabled, U* target,
                                    void (T::*selector)(kiln::Ref*)) {
        return imageAdd(normal, selected, disabled, bind(target, selector));
    }
    // Item with three images calling `callback` with the item; an empty `disabled` means none.
    static QELButtonImage* imageAdd(const std::string& normal, const std::string& selected,
                                    const std::string& disabled, kiln::MenuItem::Callback callback);

    // Replace the normal or selected image by a new sprite of `file`; a file that cannot be
    // loaded changes nothing.
    void changeNormalImage(const std::string& file) { setNormalImageFile(file); }
    void changeSelectedImage(const std::string& file) { setSelectedImageFile(file); }

    // A disabled item shows its disabled image (if any) and is never activated.
    void applyEnabled(bool enabled) { setEnabled(enabled); }
    bool fetchEnable() const { return isEnabled(); }

    // Tint from three floats 0-255, each truncated to a byte as applyAlpha does.
    void applyColor(float r, float g, float b);

protected:
    friend struct QELCreateAccess;
    QELButtonImage() = default;
    ~QELButtonImage() override = default;

private:
    template <class T, class U>
    static kiln::MenuItem::Callback bind(U* target, void (T::*selector)(kiln::Ref*)) {
        T* self = target;
        if (!self || !selector)
            return nullptr;
        return [self, selector](kiln::Ref* sender) { (self->*selector)(sender); };
    }
};
