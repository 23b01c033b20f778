/*
 * Creates textures from non-empty images, replaces their pixels and reports their destruction
 * through one listener shared by all textures.
 */
#include "storage/Texture2D.h"

#include "base/Log.h"

namespace kiln {

namespace {
Texture2D::DestroyListener& destroyListener() {
    static Texture2D::DestroyListener listener;
    return listener;
}
}  // namespace

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& key) {
    if (image.empty()) {
        logError("Cannot create texture %s: the image is empty", key.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->m_image = image;
    texture->m_key = key;
    texture->autorelease();
    return texture;
}

Texture2D::~Texture2D() {
    if (destroyListener())
        destroyListener()(*this);
}

void Texture2D::setDestroyListener(DestroyListener listener) {
    destroyListener() = std::move(listener);
}

Size Texture2D::getContentSize() const {
    return {static_cast<float>(m_image.width()), static_cast<float>(m_image.height())};
}

void Texture2D::setImage(const Image& image) {
    m_image = image;
    // The version must change with the pixels, or a comparison with uploadedVersion would miss the
    // new content.
    ++m_version;
}

}  // namespace kiln
