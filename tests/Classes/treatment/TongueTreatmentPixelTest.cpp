// What the plaster design board really draws, read back through the headless GL context: a
// stroke reaches the tongue's plaster only inside the plaster's outline.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>

#include "TreatmentSceneFixture.h"
#include "scene/RenderTexture.h"
#include "storage/Image.h"
#include "support/SharedRenderDevice.h"

namespace treatment_test {
namespace {

using kiln::Vec2;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

Rgba pixel(const kiln::Image& image, int x, int y) {
    const std::uint32_t v = image.pixelRGBA(x, y);
    return {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 255),
            static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
}

class TongueTreatmentPixelTest : public TreatmentSceneTest {
protected:
    void SetUp() override {
        TreatmentSceneTest::SetUp();
        if (HasFatalFailure() || IsSkipped() || !kiln::test::requireSharedGL())
            return;
        kiln::test::drawWithSharedDevice(*director());
    }
};

TEST_F(TongueTreatmentPixelTest, OnlyTheStrokeInsideThePlastersOutlineReachesTheTongue) {
    startWithTray();
    openBoard();
    // Bottle 4 is red. The stroke runs along the plaster's top edge (design y 398): its upper
    // half lies outside the outline, whose top rows are transparent.
    touch.tap(bottle(4));
    touch.drag({290, 398}, {480, 398}, 10);
    touch.tap(kRight);

    kiln::Image saved;
    ASSERT_TRUE(saved.loadFile((std::filesystem::path(tempDir()) / "Save_Temp.png").string()));
    ASSERT_EQ(saved.width(), 220);
    ASSERT_EQ(saved.height(), 104);
    // Saved pixel (x, y), top row first, shows design point (x + 274, 402 - y).
    const Rgba painted = pixel(saved, 110, 8);
    EXPECT_GT(painted.r, 200) << painted;
    EXPECT_LT(painted.g, 80) << painted;
    EXPECT_LT(painted.b, 90) << painted;
    EXPECT_EQ(painted.a, 255) << painted;
    // Painted as well, but outside the outline: nothing of it is kept.
    EXPECT_EQ(pixel(saved, 110, 0).a, 0) << pixel(saved, 110, 0);
    EXPECT_EQ(pixel(saved, 2, 2).a, 0) << pixel(saved, 2, 2);
    // The plain plaster where no stroke went.
    const Rgba plain = pixel(saved, 110, 60);
    EXPECT_GT(plain.r, 245) << plain;
    EXPECT_GT(plain.g, 225) << plain;
    EXPECT_EQ(plain.a, 255) << plain;
}

TEST_F(TongueTreatmentPixelTest, OneFastMovePaintsAContinuousLine) {
    Tongue_Treatment* scene = startWithTray();
    openBoard();
    touch.tap(bottle(2));
    touch.down({300, 350});
    touch.move({300, 350});  // brings the brush over the plaster
    touch.move({460, 350});  // one move of 160 points
    touch.up({460, 350});
    ASSERT_NE(scene->board.drawingTexture, nullptr);
    const kiln::Image drawn = scene->board.drawingTexture->newImage();
    const int row = drawn.height() - 1 - 350;
    for (int x = 302; x <= 458; ++x) {
        const Rgba c = pixel(drawn, x, row);
        ASSERT_GT(c.a, 200) << "gap at x " << x << ": " << c;
        EXPECT_LT(c.r, 80) << "x " << x << ": " << c;
        EXPECT_GT(c.b, 180) << "x " << x << ": " << c;
    }
    // Nothing beyond the stroke's ends and the brush's half width.
    EXPECT_EQ(pixel(drawn, 280, row).a, 0);
    EXPECT_EQ(pixel(drawn, 480, row).a, 0);
    EXPECT_EQ(pixel(drawn, 380, drawn.height() - 1 - 380).a, 0);
}

}  // namespace
}  // namespace treatment_test
