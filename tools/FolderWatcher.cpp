#include "FolderWatcher.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace tuvrina::player {

FolderWatcher::FolderWatcher(std::string folder) : m_folder(std::move(folder)) {
    m_known = scan();
}

std::map<std::string, FolderWatcher::Stamp> FolderWatcher::scan() const {
    namespace fs = std::filesystem;
    std::map<std::string, Stamp> found;
    std::error_code error;
    fs::recursive_directory_iterator it(m_folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        struct stat info {};
        if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        Stamp stamp;
        stamp.inode = static_cast<std::uint64_t>(info.st_ino);
        stamp.size = static_cast<std::uint64_t>(info.st_size);
        stamp.modifiedNanoseconds =
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
        found.emplace(fs::relative(it->path(), m_folder, error).generic_string(), stamp);
    }
    return found;
}

std::vector<std::string> FolderWatcher::changes() {
    std::map<std::string, Stamp> now = scan();
    std::vector<std::string> changed;
    for (const auto& [name, stamp] : now) {
        const auto it = m_known.find(name);
        if (it == m_known.end() || !(it->second == stamp))
            changed.push_back(name);
    }
    m_known = std::move(now);
    return changed;
}

}  // namespace tuvrina::player
