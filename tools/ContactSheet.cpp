/*
 * Lays shots out as numbered thumbnails on one sheet and saves it as a PNG. The file-based path
 * loads and shrinks each shot, composes the thumbnails into a grid, then saves the result. The
 * scenes sheet takes the same path after narrowing the shots to the first and last of each run of
 * equal scene names. Colours are packed with red in the top byte and alpha in the lowest.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"

namespace tuvrina::player {

namespace {

constexpr std::uint32_t kBackground = 0x202020FFu;
constexpr std::uint32_t kLabelBack = 0x000000C0u;
constexpr std::uint32_t kLabelInk = 0xFFFFFFFFu;

// Digits 0-9 in a 3 x 5 grid, one row per element, high bit on the left.
constexpr std::uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The rectangle is clipped to the image, so a label that runs past the sheet's edge is cut off
// there.
void fill(kiln::Image& image, int x, int y, int w, int h, std::uint32_t rgba) {
    for (int j = std::max(0, y); j < std::min(image.height(), y + h); ++j)
        for (int i = std::max(0, x); i < std::min(image.width(), x + w); ++i)
            image.setPixelRGBA(i, j, rgba);
}

// Writes `number` at (x, y) (top-left) with pixels of `scale` x `scale`.
void drawNumber(kiln::Image& image, int x, int y, int number, int scale) {
    const std::string text = std::to_string(number);
    // Each digit takes four cells, three of glyph and one of space, and one more cell makes the
    // left margin: "12" at scale 3 is 2 * 4 * 3 + 3 = 27 pixels wide.
    const int width = static_cast<int>(text.size()) * 4 * scale + scale;
    fill(image, x, y, width, 7 * scale, kLabelBack);
    for (std::size_t k = 0; k < text.size(); ++k) {
        // The number must not be negative, as a minus sign has no row in kDigits.
        const auto& glyph = kDigits[text[k] - '0'];
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (glyph[row] & (4 >> col))
                    fill(image, x + scale + (static_cast<int>(k) * 4 + col) * scale,
                         y + scale + row * scale, scale, scale, kLabelInk);
    }
}

// The height of `image` shrunk to `width` at its own aspect (at least 1).
int thumbHeight(const kiln::Image& image, int width) {
    // The image must not be empty, since its width is the divisor; callers check first. A 384 x
    // 512 shot at width 192 gives 256.
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * image.height() /
                                                    image.width())));
}

}  // namespace

// Averages the block of source pixels that falls under each output pixel. From 10 pixels to 4 the
// step is 2.5 and the blocks are 0-2, 2-5, 5-7 and 7-10 (end excluded), so each source pixel
// counts once when shrinking.
kiln::Image ContactSheet::scaleDown(const kiln::Image& source, int width, int height) {
    kiln::Image out(width, height);
    if (source.empty() || width <= 0 || height <= 0)
        return out;
    const double fx = static_cast<double>(source.width()) / width;
    const double fy = static_cast<double>(source.height()) / height;
    for (int y = 0; y < height; ++y) {
        const int y0 = static_cast<int>(std::floor(y * fy));
        // The block keeps at least one row even when the source is smaller than the output;
        // otherwise n below would be zero and the division would fail. The columns follow the same
        // rule.
        const int y1 =
            std::max(y0 + 1, std::min(source.height(), static_cast<int>(std::floor((y + 1) * fy))));
        for (int x = 0; x < width; ++x) {
            const int x0 = static_cast<int>(std::floor(x * fx));
            const int x1 = std::max(
                x0 + 1, std::min(source.width(), static_cast<int>(std::floor((x + 1) * fx))));
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int j = y0; j < y1; ++j)
                for (int i = x0; i < x1; ++i) {
                    const std::uint32_t p = source.pixelRGBA(i, j);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (24 - 8 * c)) & 0xFFu;
                }
            const auto n = static_cast<std::uint64_t>((x1 - x0) * (y1 - y0));
            std::uint32_t rgba = 0;
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives 9 / 4 = 2. The result
            // stays within 255, so no channel spills into its neighbour.
            for (int c = 0; c < 4; ++c)
                rgba |= static_cast<std::uint32_t>((sum[c] + n / 2) / n) << (24 - 8 * c);
            out.setPixelRGBA(x, y, rgba);
        }
    }
    return out;
}

// Gives an empty image when there is nothing to lay out. An empty entry among the images still
// takes its cell and number, so the others keep their places.
kiln::Image ContactSheet::compose(const std::vector<kiln::Image>& images, const Layout& layout,
                                  const std::vector<int>& labels) {
    if (images.empty() || layout.columns <= 0 || layout.thumbWidth <= 0)
        return {};
    // Every cell is as tall as the tallest thumbnail.
    int cellHeight = 1;
    for (const kiln::Image& image : images) {
        if (!image.empty())
            cellHeight = std::max(cellHeight, thumbHeight(image, layout.thumbWidth));
    }
    const int count = static_cast<int>(images.size());
    // Fewer images than columns make a narrower sheet, and the row count rounds up: 5 images in 4
    // columns need (5 + 3) / 4 = 2 rows.
    const int columns = std::min(layout.columns, count);
    const int rows = (count + columns - 1) / columns;
    // One gap comes before the first cell and one after each cell: 6 columns of 192 with a gap of
    // 8 are 8 + 6 * 200 = 1208 wide.
    kiln::Image sheet(layout.gap + columns * (layout.thumbWidth + layout.gap),
                      layout.gap + rows * (cellHeight + layout.gap));
    fill(sheet, 0, 0, sheet.width(), sheet.height(), kBackground);
    for (int k = 0; k < count; ++k) {
        const int x = layout.gap + (k % columns) * (layout.thumbWidth + layout.gap);
        const int y = layout.gap + (k / columns) * (cellHeight + layout.gap);
        const kiln::Image& image = images[static_cast<std::size_t>(k)];
        if (!image.empty()) {
            const kiln::Image thumb =
                scaleDown(image, layout.thumbWidth, thumbHeight(image, layout.thumbWidth));
            for (int j = 0; j < thumb.height(); ++j)
                for (int i = 0; i < thumb.width(); ++i) {
                    // Shots are opaque; anything transparent shows the sheet's background.
                    const std::uint32_t p = thumb.pixelRGBA(i, j);
                    sheet.setPixelRGBA(x + i, y + j, (p & 0xFFu) ? (p | 0xFFu) : kBackground);
                }
        }
        const auto index = static_cast<std::size_t>(k);
        // Images beyond the end of the labels are numbered by their place, counted from 1.
        drawNumber(sheet, x, y, index < labels.size() ? labels[index] : k + 1, 3);
    }
    return sheet;
}

bool ContactSheet::write(const std::vector<std::string>& files, const std::string& output,
                         const Layout& layout, const std::vector<int>& labels) {
    // Each shot is shrunk to its thumbnail as soon as it is read, so only one full-size shot
    // is held at a time (composing the thumbnails gives the same sheet: they are already at
    // the cell's width).
    std::vector<kiln::Image> images;
    bool any = false;
    for (const std::string& file : files) {
        kiln::Image image;
        if (image.loadFile(file) && !image.empty()) {
            any = true;
            image = scaleDown(image, layout.thumbWidth, thumbHeight(image, layout.thumbWidth));
        }
        // A file that cannot be read is pushed as an empty image, which keeps files and labels in
        // step.
        images.push_back(std::move(image));
    }
    if (!any) {
        kiln::logError("Contact sheet: none of the %zu shots could be read", files.size());
        return false;
    }
    return compose(images, layout, labels).savePng(output);
}

// Gives two indices for each run of equal names, its first and its last. A run of one shot gives
// the same index twice, so starts and ends stay paired: A, A, B yields 0, 1, 2, 2.
std::vector<std::size_t> ContactSheet::sceneEnds(const std::vector<std::string>& scenes) {
    std::vector<std::size_t> ends;
    for (std::size_t k = 0; k < scenes.size(); ++k) {
        if (k == 0 || scenes[k] != scenes[k - 1])
            ends.push_back(k);
        // The test for the last element comes first, so scenes[k + 1] is not read past the end.
        if (k + 1 == scenes.size() || scenes[k + 1] != scenes[k])
            ends.push_back(k);
    }
    return ends;
}

bool ContactSheet::writeScenes(const std::vector<std::string>& shots,
                               const std::vector<std::string>& scenes, const std::string& output) {
    // The indices come from the scene names but are used on the shots, so both lists must be
    // equally long.
    if (shots.size() != scenes.size()) {
        kiln::logError("Scenes sheet: %zu shots but %zu scene names", shots.size(), scenes.size());
        return false;
    }
    std::vector<std::string> files;
    std::vector<int> labels;
    for (const std::size_t k : sceneEnds(scenes)) {
        files.push_back(shots[k]);
        // The label is the shot's place in the full list, not its cell on this sheet, so a tile
        // can be traced back to its shot.
        labels.push_back(static_cast<int>(k) + 1);
    }
    Layout layout;
    layout.columns = kScenesColumns;
    return write(files, output, layout, labels);
}

}  // namespace tuvrina::player
