/*
 * Finds written files by comparing snapshots of a folder tree. A look first compares the stored
 * time of each folder in the last scan, and stops there when none has moved. Otherwise it walks
 * the tree again, lists files that are new or have another stamp, and keeps the new snapshot for
 * the next look.
 */
#include "FolderWatcher.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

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

std::map<std::string, FolderWatcher::Stamp> FolderWatcher::scan() {
    namespace fs = std::filesystem;
    std::map<std::string, Stamp> found;
    m_folders.clear();
    // The root is kept even when it is missing, as -1, so its later appearance counts as a change.
    m_folders[m_folder] = folderTime(m_folder);
    std::error_code error;
    fs::recursive_directory_iterator it(m_folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat info {};
        // lstat does not follow links, so a symbolic link is neither a folder nor a regular file
        // here and is skipped.
        if (::lstat(it->path().c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            m_folders[it->path().string()] = nanoseconds(info.st_mtim);
            continue;
        }
        if (!S_ISREG(info.st_mode))
            continue;
        Stamp stamp;
        stamp.inode = static_cast<std::uint64_t>(info.st_ino);
        stamp.size = static_cast<std::uint64_t>(info.st_size);
        stamp.modifiedNanoseconds = nanoseconds(info.st_mtim);
        found.emplace(fs::relative(it->path(), m_folder, error).generic_string(), stamp);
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
