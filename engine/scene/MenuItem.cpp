/*
 * Implements buttons in three layers: a callback with enabled and selected flags, a version that
 * shows those flags through child images, and one that loads the images from files. In the image
 * version a flag change runs the base method first and then updateImagesVisibility, which chooses
 * the image to show. Image changes pass through replaceImage, which keeps the slot pointers and
 * the child list in step. activate looks at the enabled flag but not the selected one, so the
 * timing is left to the caller.
 */
#include "scene/MenuItem.h"

#include <utility>

#include "base/Log.h"
#include "scene/Sprite.h"

namespace kiln {

// ---- MenuItem ----

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = new MenuItem();
    if (!item->init() || !item->initWithCallback(std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(Callback callback) {
    // Menu alignment sets positions as item centres, which holds only with the anchor in the
    // middle.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    m_callback = std::move(callback);
    m_enabled = true;
    m_selected = false;
    return true;
}

void MenuItem::activate() {
    if (!m_enabled || !m_callback)
        return;
    RefPtr<MenuItem> keepAlive(this);
    // A copy, so the callback may replace or clear the item's callback while it runs.
    Callback callback = m_callback;
    callback(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

Rect MenuItem::rect() const {
    return getBoundingBox();
}

// ---- MenuItemSprite ----

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       Callback callback) {
    if (!normal)
        return nullptr;
    MenuItemSprite* item = new MenuItemSprite();
    if (!item->init() || !item->initWithImages(normal, selected, disabled, std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Node* disabled,
                                    Callback callback) {
    if (!normal || !initWithCallback(std::move(callback)))
        return false;
    // Together with the same flags on the menu, these carry a menu's fade or tint down to the
    // images.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setNormalImage(normal);
    // replaceImage refuses an image that already has a parent and leaves the slot null, which
    // fails the creation here. A refused selected or disabled image merely leaves its slot empty.
    if (m_normalImage != normal)
        return false;
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // The current image already has this item as its parent, so setting it again would otherwise
    // trip the check below. That check also means one node cannot fill two slots.
    if (image == slot)
        return;
    if (image && image->getParent()) {
        KILN_ASSERT(false, "a menu item image must not have a parent");
        return;
    }
    // The slot holds no reference of its own, so the removal may free the old image; the slot is
    // overwritten before anything reads it again.
    if (slot)
        removeChild(slot, true);
    slot = image;
    if (image) {
        // Lines the image's bottom-left corner up with the item's content rectangle, replacing
        // whatever anchor and position the caller had set.
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
        image->setPosition(Vec2(0.0f, 0.0f));
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        KILN_ASSERT(false, "a menu item needs a normal image");
        return;
    }
    replaceImage(m_normalImage, image);
    // Menus hit-test the content size, so it follows the normal image alone, and only once that
    // image has been accepted.
    if (m_normalImage == image)
        setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image);
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabledImage, image);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // Disabled takes precedence over selected: an item that is both shows the disabled image, or
    // the normal one if there is none, and not the selected one.
    Node* shown = m_normalImage;
    if (!m_enabled && m_disabledImage) {
        shown = m_disabledImage;
    } else if (m_enabled && m_selected && m_selectedImage) {
        shown = m_selectedImage;
    }
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage}) {
        if (image)
            image->setVisible(image == shown);
    }
}

// ---- MenuItemImage ----

namespace {

// Null stands for an absent image, which makes that state fall back to the normal one.
Sprite* optionalSprite(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     Callback callback) {
    return create(normal, selected, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, Callback callback) {
    // Loaded before the item is allocated, so a failed load leaves no item to release.
    Sprite* normalSprite = Sprite::create(normal);
    if (!normalSprite)
        return nullptr;
    MenuItemImage* item = new MenuItemImage();
    if (!item->init() || !item->initWithImages(normalSprite, optionalSprite(selected),
                                               optionalSprite(disabled), std::move(callback))) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

void MenuItemImage::setNormalImageFile(const std::string& file) {
    if (Sprite* sprite = Sprite::create(file))
        setNormalImage(sprite);
}

void MenuItemImage::setSelectedImageFile(const std::string& file) {
    // The setter would take null as a request to remove the image, so this test is what keeps the
    // current one when loading fails.
    if (Sprite* sprite = Sprite::create(file))
        setSelectedImage(sprite);
}

void MenuItemImage::setDisabledImageFile(const std::string& file) {
    if (Sprite* sprite = Sprite::create(file))
        setDisabledImage(sprite);
}

}  // namespace kiln
