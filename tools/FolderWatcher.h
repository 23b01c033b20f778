#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tuvrina::player {

// Notices the files written in a folder (and its subfolders) between two looks: a new file,
// or one whose inode, size or modification time changed, which is what an atomic write (a
// temporary file renamed over the old one) leaves behind. Such a write also changes its
// folder's modification time, so a look at unchanged folders reads no entries (it is cheap
// enough for every frame).
class FolderWatcher {
public:
    // Takes the folder's current content as the starting point; nothing before counts.
    explicit FolderWatcher(std::string folder);

    // Paths relative to the folder, sorted, of the files written since the last look.
    std::vector<std::string> changes();

    const std::string& folder() const { return m_folder; }

private:
    struct Stamp {
        std::uint64_t inode = 0;
        std::uint64_t size = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> scan();
    bool foldersChanged() const;

    std::string m_folder;
    std::map<std::string, Stamp> m_known;
    std::map<std::string, std::int64_t> m_folders;  // folder -> modification time
};

}  // namespace tuvrina::player
