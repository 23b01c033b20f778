#pragma once

// A running scene to put toolkit nodes in (so their actions and timers run), image and
// particle files written on demand into the test's temporary folder (the resource root during
// the test), and helpers to read the log.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "../../support/EngineFixture.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "render/Renderer.h"
#include "scene/Scene.h"
#include "storage/FileUtils.h"
#include "storage/Image.h"

namespace toolkittest {

class ToolkitFixture : public kiln::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        kiln::FileUtils::getInstance()->setResourceRoot(tempDir() + "/");
        scene = kiln::Scene::create();
        director()->runWithScene(scene);
    }

    void TearDown() override {
        scene = nullptr;
        EngineFixture::TearDown();
    }

    // Writes a `width` x `height` PNG filled with `rgba` (0xRRGGBBAA) as `name`.
    void writePng(const std::string& name, int width, int height,
                  std::uint32_t rgba = 0xFF0000FFu) {
        kiln::Image image(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                image.setPixelRGBA(x, y, rgba);
        }
        ASSERT_TRUE(image.savePng(tempDir() + "/" + name)) << name;
    }

    // Writes a gravity-mode emitter of `maxParticles` particles living 1 s, emitting forever,
    // whose texture is `texture` (written as a 4 x 4 PNG).
    void writeParticles(const std::string& name, const std::string& texture, int maxParticles) {
        writePng(texture, 4, 4, 0xFFFFFFFFu);
        std::ofstream out(tempDir() + "/" + name);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<plist version=\"1.0\"><dict>\n"
               "<key>maxParticles</key><real>"
            << maxParticles
            << "</real>\n"
               "<key>duration</key><real>-1</real>\n"
               "<key>emitterType</key><real>0</real>\n"
               "<key>particleLifespan</key><real>1</real>\n"
               "<key>startParticleSize</key><real>8</real>\n"
               "<key>finishParticleSize</key><real>-1</real>\n"
               "<key>startColorRed</key><real>1</real>\n"
               "<key>startColorAlpha</key><real>1</real>\n"
               "<key>textureFileName</key><string>"
            << texture
            << "</string>\n"
               "</dict></plist>\n";
    }

    // Number of error-level lines containing `part`.
    std::size_t errorLines(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& line : log().lines()) {
            if (line.level == kiln::LogLevel::Error && line.text.find(part) != std::string::npos)
                ++n;
        }
        return n;
    }

    kiln::RefPtr<kiln::Scene> scene;
};

// Counts what a subtree draws.
class CountingRenderer : public kiln::Renderer {
public:
    void drawQuads(kiln::Texture2D* /*texture*/, const kiln::BlendFunc& /*blend*/,
                   const kiln::Quad* /*quads*/, std::size_t count) override {
        quads += count;
    }
    void setColorMask(bool, bool, bool, bool) override {}
    void flush() override {}

    std::size_t quads = 0;
};

}  // namespace toolkittest
