#include "FolderWatcher.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace tuvrina::player {

namespace {

// Whole nanoseconds in one integer compare exactly: 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Modification time of a folder, or -1 when it is gone.
std::int64_t folderTime(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? nanoseconds(info.st_mtim) : -1;
}

}  // namespace

FolderWatcher::FolderWatcher(std::string folder) : m_folder(std::move(folder)) {
    m_known = scan();
}

bool FolderWatcher::foldersChanged() const {
    if (m_folders.empty())
        return true;
    for (const auto& [path, time] : m_folders)
        if (folderTime(path) != time)
            return true;
    return false;
}

// Walks the folder with the C library's directory calls rather than std::filesystem, whose
// code would be most of what the browser build's wasm spends on files. Folders that cannot be
// read are passed over; links are not followed.
std::map<std::string, FolderWatcher::Stamp> FolderWatcher::scan() {
    std::map<std::string, Stamp> found;
    m_folders.clear();
    m_folders[m_folder] = folderTime(m_folder);
    // Folders still to read: path on disk and path relative to m_folder ("" for itself).
    std::vector<std::pair<std::string, std::string>> pending{{m_folder, ""}};
    while (!pending.empty()) {
        const auto [folder, relative] = pending.back();
        pending.pop_back();
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
        if (!dir)
            continue;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "/" + name;
            const std::string inside = relative.empty() ? name : relative + "/" + name;
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0)
                continue;
            if (S_ISDIR(info.st_mode)) {
                m_folders[path] = nanoseconds(info.st_mtim);
                pending.emplace_back(path, inside);
                continue;
            }
            if (!S_ISREG(info.st_mode))
                continue;
            Stamp stamp;
            stamp.inode = static_cast<std::uint64_t>(info.st_ino);
            stamp.size = static_cast<std::uint64_t>(info.st_size);
            stamp.modifiedNanoseconds = nanoseconds(info.st_mtim);
            found.emplace(inside, stamp);
        }
    }
    return found;
}

std::vector<std::string> FolderWatcher::changes() {
    if (!foldersChanged())
        return {};
    std::map<std::string, Stamp> now = scan();
    std::vector<std::string> changed;
    // The map's order sorts the result. A deleted file is not reported; it just drops out of the
    // snapshot.
    for (const auto& [name, stamp] : now) {
        const auto it = m_known.find(name);
        if (it == m_known.end() || !(it->second == stamp))
            changed.push_back(name);
    }
    m_known = std::move(now);
    return changed;
}

}  // namespace tuvrina::player
