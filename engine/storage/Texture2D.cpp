#include "storage/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/Log.h"

namespace kiln {

namespace {
Texture2D::DestroyListener& destroyListener() {
    static Texture2D::DestroyListener listener;
    return listener;
}
}  // namespace

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& key) {
    return createWithImage(Image(image), key);
}

Texture2D* Texture2D::createWithImage(Image&& image, const std::string& key) {
    if (image.empty()) {
        logError("Cannot create texture %s: the image is empty", key.c_str());
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->m_width = image.width();
    texture->m_height = image.height();
    texture->m_image = std::move(image);
    texture->m_key = key;
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createForRenderTarget(int width, int height, const std::string& key) {
    if (width <= 0 || height <= 0) {
        logError("Cannot create render target %s of %d x %d pixels", key.c_str(), width, height);
        return nullptr;
    }
    auto* texture = new Texture2D();
    texture->m_width = width;
    texture->m_height = height;
    texture->m_key = key;
    texture->ownedByRenderTarget = true;
    texture->autorelease();
    return texture;
}

const Image& Texture2D::image() const {
    if (m_image.empty() && ownedByRenderTarget) {
        // Only ever asked for without GL: what a render target reads back there.
        m_image = Image(m_width, m_height);
    } else if (m_released) {
        m_released = false;
        if (!m_image.loadFile(m_sourceFile)) {
            logError("Texture %s: its pixels cannot be read again from %s", m_key.c_str(),
                     m_sourceFile.c_str());
        } else if (m_image.width() != m_width || m_image.height() != m_height) {
            logError("Texture %s: %s changed size since it was loaded; drawn blank", m_key.c_str(),
                     m_sourceFile.c_str());
            m_image = Image();
        }
    }
    return m_image;
}

bool Texture2D::releasePixels() {
    if (m_sourceFile.empty() || ownedByRenderTarget || m_image.empty())
        return false;
    // What the renderer asks of the pixels is found before they go.
    if (!m_coverageKnown)
        findCoverage();
    m_image = Image();
    m_released = true;
    return true;
}

Texture2D::~Texture2D() {
    if (destroyListener())
        destroyListener()(*this);
}

void Texture2D::setDestroyListener(DestroyListener listener) {
    destroyListener() = std::move(listener);
}

Size Texture2D::getContentSize() const {
    return {static_cast<float>(m_width), static_cast<float>(m_height)};
}

void Texture2D::setImage(const Image& image) {
    m_image = image;
    m_width = image.width();
    m_height = image.height();
    // These pixels are no longer the file's.
    m_sourceFile.clear();
    m_released = false;
    m_coverageKnown = false;
    ++m_version;
    ++m_pixelVersion;
}

const TexelRect& Texture2D::visibleBounds() const {
    if (!m_coverageKnown)
        findCoverage();
    return m_visible;
}

const TexelRect& Texture2D::opaqueRect() const {
    static const TexelRect none;
    const std::vector<TexelRect>& rects = opaqueRects();
    return rects.empty() ? none : rects.front();
}

const std::vector<TexelRect>& Texture2D::opaqueRects() const {
    if (!m_coverageKnown)
        findCoverage();
    return m_opaqueRects;
}

std::optional<Color4B> Texture2D::uniformColor() const {
    if (ownedByRenderTarget)
        return std::nullopt;
    if (!m_coverageKnown)
        findCoverage();
    return m_uniformColor;
}

namespace {

// The largest rectangle of set cells in `mask` (width x height, rows from the top), by the
// histogram method: for each column, how many set cells end at this row; the largest
// rectangle under that histogram, found with a stack of rising bars. Empty when none is set.
TexelRect largestSetRectangle(const std::vector<std::uint8_t>& mask, int width, int height) {
    std::vector<int> run(static_cast<std::size_t>(width) + 1, 0);
    std::vector<int> stack;
    stack.reserve(static_cast<std::size_t>(width) + 1);
    long long bestArea = 0;
    TexelRect best;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = mask.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            run[static_cast<std::size_t>(x)] = row[x] ? run[static_cast<std::size_t>(x)] + 1 : 0;
        // run[width] stays 0 and empties the stack at the end of the row.
        stack.clear();
        for (int x = 0; x <= width; ++x) {
            const int h = run[static_cast<std::size_t>(x)];
            while (!stack.empty() && run[static_cast<std::size_t>(stack.back())] >= h) {
                const int top = run[static_cast<std::size_t>(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                const long long area = static_cast<long long>(top) * (x - left);
                if (area > bestArea) {
                    bestArea = area;
                    best = TexelRect{left, y - top + 1, x - left, top};
                }
            }
            stack.push_back(x);
        }
    }
    return best;
}

// Opaque rectangles after the first: at most this many more, each at least this many texels
// and this share of the first (smaller ones hide too little to be worth a covering rectangle).
constexpr int kMoreOpaqueRects = 3;
constexpr long long kLeastOpaqueArea = 1024;
constexpr long long kLeastShareOfFirst = 16;

}  // namespace

void Texture2D::findCoverage() const {
    m_coverageKnown = true;
    m_visible = TexelRect{};
    m_opaqueRects.clear();
    m_uniformColor.reset();
    const Image& pixels = image();
    const int width = pixels.width(), height = pixels.height();
    if (pixels.empty() || width <= 0 || height <= 0)
        return;
    // One pass over the pixels: the visible bounds, which texels are opaque and whether all
    // are of the first texel's colour.
    int minX = width, minY = height, maxX = -1, maxY = -1;
    std::vector<std::uint8_t> opaque(static_cast<std::size_t>(width) * height);
    const std::uint8_t* row = pixels.data();
    bool uniform = true;
    for (int y = 0; y < height; ++y, row += static_cast<std::size_t>(width) * 4) {
        int rowMin = width, rowMax = -1;
        std::uint8_t* mask = opaque.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t a = row[static_cast<std::size_t>(x) * 4 + 3];
            uniform = uniform &&
                      std::memcmp(row + static_cast<std::size_t>(x) * 4, pixels.data(), 4) == 0;
            if (a != 0) {
                rowMin = std::min(rowMin, x);
                rowMax = x;
            }
            mask[x] = a == 255 ? 1 : 0;
        }
        if (rowMax >= 0) {
            minX = std::min(minX, rowMin);
            maxX = std::max(maxX, rowMax);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    if (maxX >= 0)
        m_visible = TexelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
    if (uniform)
        m_uniformColor =
            Color4B{pixels.data()[0], pixels.data()[1], pixels.data()[2], pixels.data()[3]};
    // The largest opaque rectangle, then the largest among the opaque texels outside those
    // already found, and so on: shapes that are not rectangles (a rounded body, a wide base
    // under a narrow top) are covered by a few rectangles side by side.
    for (int k = 0; k <= kMoreOpaqueRects; ++k) {
        const TexelRect r = largestSetRectangle(opaque, width, height);
        const long long area = static_cast<long long>(r.width) * r.height;
        if (r.empty() ||
            (k > 0 && (area < kLeastOpaqueArea ||
                       area * kLeastShareOfFirst < static_cast<long long>(m_opaqueRects[0].width) *
                                                       m_opaqueRects[0].height)))
            break;
        m_opaqueRects.push_back(r);
        for (int y = r.y; y < r.y + r.height; ++y)
            std::fill_n(opaque.data() + static_cast<std::size_t>(y) * width + r.x, r.width,
                        std::uint8_t{0});
    }
}

}  // namespace kiln
