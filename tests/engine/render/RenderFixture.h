#pragma once

// Shared set-up for the drawing tests: one headless GL device for the whole test program
// (its 768 x 1024 screen target, the GL renderer made current and attached to each test's
// director), small textures built in memory, and pixel probes in points with y up.
//
// The tests need real pixels: when no headless GL can be had they fail, unless the
// environment sets KILN_ALLOW_NO_GL=1, which turns them into skips.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>

#include "../../support/EngineFixture.h"
#include "director/RenderDeviceAttach.h"
#include "render/GLRenderer.h"
#include "render/RenderDevice.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "storage/Image.h"
#include "storage/Texture2D.h"
#include "support/SharedRenderDevice.h"

namespace kiln::test {

// The drawing tests draw through the process-wide headless device, sharedRenderDevice().
// 0xRRGGBBAA as four bytes, printed readably in failures.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    static Rgba of(std::uint32_t v) {
        return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255),
                static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }
    bool near(const Rgba& o, int tolerance) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance &&
               std::abs(b - o.b) <= tolerance && std::abs(a - o.a) <= tolerance;
    }
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kClear{0, 0, 0, 0};

// The pixel that covers the point (x, y) of an image drawn with y up (a read-back target):
// column floor(x), row counted from the bottom.
inline Rgba pixelAt(const Image& image, float x, float y) {
    const int column = static_cast<int>(std::floor(x));
    const int rowFromBottom = static_cast<int>(std::floor(y));
    return Rgba::of(image.pixelRGBA(column, image.height() - 1 - rowFromBottom));
}

// An image whose every pixel is `c`.
inline Image solidImage(int width, int height, Rgba c) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelRGBA(x, y,
                               (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) |
                                   (std::uint32_t(c.b) << 8) | std::uint32_t(c.a));
    return image;
}

inline void setPixel(Image& image, int x, int y, Rgba c) {
    image.setPixelRGBA(x, y,
                       (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) |
                           (std::uint32_t(c.b) << 8) | std::uint32_t(c.a));
}

// An upright quad of w x h points at (x, y) showing a whole texture (v down from its top row).
inline Quad uprightQuad(float x, float y, float w, float h, Color4B color = {255, 255, 255, 255}) {
    Quad q;
    q.bl = QuadVertex{x, y, color, 0, 1};
    q.br = QuadVertex{x + w, y, color, 1, 1};
    q.tl = QuadVertex{x, y + h, color, 0, 0};
    q.tr = QuadVertex{x + w, y + h, color, 1, 0};
    return q;
}

class RenderFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RenderDevice& device = sharedRenderDevice();
        if (!device.hasGL()) {
            const char* allow = std::getenv("KILN_ALLOW_NO_GL");
            if (allow && std::strcmp(allow, "1") == 0)
                GTEST_SKIP() << "no headless GL: " << device.failureReason();
            FAIL() << "no headless GL (set KILN_ALLOW_NO_GL=1 to skip): " << device.failureReason();
        }
        m_renderer = device.glRenderer();
        // The renderer follows this test's view (768 x 1024 exact fit), as in the game.
        attachRenderDevice(device, *director());
        m_renderer->setColorMask(true, true, true, true);
        m_atlasBefore = m_renderer->usesAtlas();
    }
    void TearDown() override {
        if (m_renderer)
            m_renderer->setUsesAtlas(m_atlasBefore);
        EngineFixture::TearDown();
    }

    GLRenderer& renderer() const { return *m_renderer; }

    // A texture holding `image` (through the texture cache under `key`, like file textures).
    static Texture2D* texture(const Image& image, const std::string& key) {
        return TextureCache::getInstance()->addImage(image, key);
    }
    static Texture2D* solidTexture(int width, int height, Rgba c, const std::string& key) {
        return texture(solidImage(width, height, c), key);
    }
    // 8 x 8 in four 4 x 4 quadrants: red top-left, green top-right, blue bottom-left, white
    // bottom-right, so that turns and flips show.
    static Texture2D* quadrantTexture() {
        Image image(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                setPixel(image, x, y, y < 4 ? (x < 4 ? kRed : kGreen) : (x < 4 ? kBlue : kWhite));
        return texture(image, "test.quadrants");
    }

    // Draws `node` into a fresh width x height render texture cleared to `background` and
    // reads it back.
    static Image renderNode(Node& node, int width, int height, Rgba background = kClear) {
        RenderTexture* target = RenderTexture::create(width, height);
        if (!target) {
            ADD_FAILURE() << "no render texture";
            return Image();
        }
        target->beginWithClear(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f,
                               background.a / 255.0f);
        target->visitNode(&node);
        target->end();
        return target->newImage();
    }

private:
    GLRenderer* m_renderer = nullptr;
    bool m_atlasBefore = true;
};

}  // namespace kiln::test
