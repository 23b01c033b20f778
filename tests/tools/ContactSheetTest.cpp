#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "PlayerProcess.h"
#include "storage/Image.h"

namespace tuvrina::player {
namespace {

// A shot-sized picture with detail at every scale (so any change in how it is shrunk shows).
kiln::Image pattern(int width, int height, int seed) {
    kiln::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto r = static_cast<std::uint32_t>((x * 7 + seed * 31) & 0xFF);
            const auto g = static_cast<std::uint32_t>((y * 3 + x * y + seed) & 0xFF);
            const auto b = static_cast<std::uint32_t>(((x ^ y) + seed * 5) & 0xFF);
            image.setPixelRGBA(x, y, (r << 24) | (g << 16) | (b << 8) | 0xFFu);
        }
    return image;
}

// The sheet written from files (each shot shrunk as it is read) is the sheet composed from the
// full-size shots, a shot that cannot be read keeping its numbered cell empty; none readable
// is refused.
TEST(ContactSheetTest, WrittenFromFilesAsComposedFromTheShots) {
    test::TempFolder work;
    const std::vector<kiln::Image> shots = {pattern(768, 1024, 1), pattern(768, 1024, 2),
                                            pattern(1024, 768, 3)};
    std::vector<std::string> files;
    for (std::size_t k = 0; k < shots.size(); ++k) {
        files.push_back(work.file("shot" + std::to_string(k) + ".png"));
        ASSERT_TRUE(shots[k].savePng(files.back()));
    }
    files.insert(files.begin() + 1, work.file("missing.png"));
    std::vector<kiln::Image> expectedCells = {shots[0], kiln::Image(), shots[1], shots[2]};

    ASSERT_TRUE(ContactSheet::write(files, work.file("sheet.png")));
    kiln::Image written;
    ASSERT_TRUE(written.loadFile(work.file("sheet.png")));
    const kiln::Image expected = ContactSheet::compose(expectedCells);
    ASSERT_EQ(written.width(), expected.width());
    ASSERT_EQ(written.height(), expected.height());
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += written.pixelRGBA(x, y) != expected.pixelRGBA(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);

    EXPECT_FALSE(ContactSheet::write({work.file("missing.png")}, work.file("none.png")));
}

// The scenes sheet pairs the first and the last shot of every run of shots taken in one
// scene (a visit with one shot shows it twice), in order, numbered as on the contact sheet.
TEST(ContactSheetTest, ScenesSheetShowsEachVisitsStartAndEnd) {
    EXPECT_EQ(ContactSheet::sceneEnds({"A", "A", "A", "B", "C", "C", "A"}),
              (std::vector<std::size_t>{0, 2, 3, 3, 4, 5, 6, 6}));
    EXPECT_TRUE(ContactSheet::sceneEnds({}).empty());

    test::TempFolder work;
    const std::vector<std::uint32_t> colours = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu,
                                                0x00FFFFFFu};
    std::vector<std::string> files;
    for (std::size_t k = 0; k < colours.size(); ++k) {
        kiln::Image shot(96, 128);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                shot.setPixelRGBA(x, y, colours[k]);
        files.push_back(work.file("shot" + std::to_string(k) + ".png"));
        ASSERT_TRUE(shot.savePng(files.back()));
    }
    ASSERT_TRUE(
        ContactSheet::writeScenes(files, {"A", "A", "B", "B", "B"}, work.file("scenes.png")));
    kiln::Image sheet;
    ASSERT_TRUE(sheet.loadFile(work.file("scenes.png")));
    const ContactSheet::Layout layout;
    const int cellHeight = layout.thumbWidth * 128 / 96;
    // Four cells in one row: shots 1 and 2 (scene A), 3 and 5 (scene B).
    ASSERT_EQ(sheet.width(), layout.gap + 4 * (layout.thumbWidth + layout.gap));
    ASSERT_EQ(sheet.height(), layout.gap + cellHeight + layout.gap);
    const std::vector<std::size_t> shown = {0, 1, 2, 4};
    for (std::size_t cell = 0; cell < shown.size(); ++cell) {
        const int x = layout.gap + static_cast<int>(cell) * (layout.thumbWidth + layout.gap) +
                      layout.thumbWidth / 2;
        EXPECT_EQ(sheet.pixelRGBA(x, layout.gap + cellHeight / 2), colours[shown[cell]])
            << "cell " << cell;
    }

    EXPECT_FALSE(ContactSheet::writeScenes(files, {"A"}, work.file("mismatch.png")));
}

}  // namespace
}  // namespace tuvrina::player
