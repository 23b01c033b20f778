#pragma once

#include <string>
#include <vector>

#include "storage/Image.h"

namespace tuvrina::player {

// One sheet showing many screenshots as thumbnails in reading order, each numbered in its
// top-left corner (1, 2, ...) so it can be matched with its file.
class ContactSheet {
public:
    struct Layout {
        int columns = 4;
        int thumbWidth = 192;  // thumbnails keep their image's aspect ratio
        int gap = 8;
    };

    // The sheet of `images` (empty images are skipped, still taking their number); an empty
    // image when there is nothing to show.
    static kiln::Image compose(const std::vector<kiln::Image>& images, const Layout& layout);
    static kiln::Image compose(const std::vector<kiln::Image>& images) {
        return compose(images, Layout{});
    }
    // Reads the PNG files and writes the sheet to `output`; false (one log line) when no file
    // could be read or the sheet cannot be written.
    [[nodiscard]] static bool write(const std::vector<std::string>& files,
                                    const std::string& output);

    // Box-filtered reduction of `source` to width x height.
    static kiln::Image scaleDown(const kiln::Image& source, int width, int height);
};

}  // namespace tuvrina::player
