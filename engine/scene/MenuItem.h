#pragma once

#include <functional>
#include <string>

#include "base/RefPtr.h"
#include "scene/Node.h"

namespace kiln {

// One button of a menu: a node that a menu highlights while a finger is on it and activates
// when the finger is released on it. A disabled item is never activated.
class MenuItem : public Node {
public:
    // Called with the item as sender.
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);

    // Runs the callback when the item is enabled. The item stays alive during the call even
    // if the callback removes it.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setCallback(Callback callback) { m_callback = std::move(callback); }

    // The item's area in its parent's space (its bounding box); menus hit-test the content
    // rectangle in the item's own space.
    Rect rect() const;

    const char* typeName() const override { return "MenuItem"; }

protected:
    MenuItem() = default;
    bool initWithCallback(Callback callback);

    Callback m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

// A menu item shown by up to three image nodes (normal, selected, disabled), its children.
// Its content size is the normal image's; the selected image shows while selected, the
// disabled one while disabled, the normal one otherwise (also when the other is missing).
// Opacity and colour are passed on to the images.
class MenuItemSprite : public MenuItem {
public:
    // Null when `normal` is null.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback);

    // Each setter replaces the current image (removed from the item) by `image`, which may
    // be null for the selected and disabled ones.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normalImage; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite() = default;
    bool initWithImages(Node* normal, Node* selected, Node* disabled, Callback callback);
    void replaceImage(Node*& slot, Node* image);
    // Shows exactly one image according to the enabled and selected flags.
    void updateImagesVisibility();

    // Children of the item (the item holds them through the child list).
    Node* m_normalImage = nullptr;
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
};

// A MenuItemSprite built from image files.
class MenuItemImage : public MenuItemSprite {
public:
    // Null when the normal image cannot be loaded; a missing selected or disabled image
    // leaves that state showing the normal one.
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 Callback callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, Callback callback = nullptr);

    // Replace an image by a new sprite made from `file`; a missing file changes nothing.
    void setNormalImageFile(const std::string& file);
    void setSelectedImageFile(const std::string& file);
    void setDisabledImageFile(const std::string& file);

protected:
    MenuItemImage() = default;
};

}  // namespace kiln
