#pragma once

#include <cstddef>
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
    // image when there is nothing to show. `labels` numbers the cells in place of 1, 2, ...
    static kiln::Image compose(const std::vector<kiln::Image>& images, const Layout& layout,
                               const std::vector<int>& labels = {});
    static kiln::Image compose(const std::vector<kiln::Image>& images) {
        return compose(images, Layout{});
    }
    // Reads the PNG files and writes the sheet to `output`; false (one log line) when no file
    // could be read or the sheet cannot be written.
    [[nodiscard]] static bool write(const std::vector<std::string>& files,
                                    const std::string& output) {
        return write(files, output, Layout{}, {});
    }
    [[nodiscard]] static bool write(const std::vector<std::string>& files,
                                    const std::string& output, const Layout& layout,
                                    const std::vector<int>& labels);

    // The whole game on one page: every visit of a scene as its first and its last shot side
    // by side (the same shot twice when the visit has one), three visits a row, each cell
    // numbered as on the contact sheet. `scenes` names the scene each shot was taken in.
    static constexpr int kScenesColumns = 6;
    [[nodiscard]] static bool writeScenes(const std::vector<std::string>& shots,
                                          const std::vector<std::string>& scenes,
                                          const std::string& output);
    // The indices of those shots, in order: a start and an end for each run of consecutive
    // shots taken in one scene.
    static std::vector<std::size_t> sceneEnds(const std::vector<std::string>& scenes);

    // Box-filtered reduction of `source` to width x height.
    static kiln::Image scaleDown(const kiln::Image& source, int width, int height);
};

}  // namespace tuvrina::player
