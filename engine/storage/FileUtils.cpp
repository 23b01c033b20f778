#include "storage/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/Engine.h"
#include "base/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

// The page's storage code (web/pre.js) calls this when the browser's storage cannot take the
// app's files (a full quota, storage that cannot be opened), so that the failure reaches the
// game's log as a failed write does elsewhere.
extern "C" EMSCRIPTEN_KEEPALIVE void kiln_storage_failed(const char* reason) {
    kiln::logError("Storage: %s", reason ? reason : "unknown failure");
}
#endif

namespace kiln {

namespace {

// Temporary files of writeFileAtomically are the target's name, this, and six characters
// chosen by mkostemp.
constexpr const char* kTemporarySuffix = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6;

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string withTrailingSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    return folder;
}

// mkdir -p; an existing folder is success.
bool createFolders(const std::string& folder) {
    if (folder.empty())
        return true;
    std::string partial;
    std::size_t start = 0;
    while (start <= folder.size()) {
        std::size_t slash = folder.find('/', start);
        if (slash == std::string::npos)
            slash = folder.size();
        partial = folder.substr(0, slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        start = slash + 1;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string defaultWritablePath() {
#ifdef __ANDROID__
    // The platform layer sets the app's files folder before anything is written.
    return {};
#else
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is ignored and HOME is tried instead.
    if (xdg && *xdg == '/')
        return withTrailingSlash(xdg) + "tuvrina/";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return withTrailingSlash(home) + ".local/share/tuvrina/";
    return "/tmp/tuvrina/";
#endif
}

enum class ReadResult { Read, Missing, NotRegular };

// Only a regular file is read: a FIFO would block open() and read() for ever, and a device
// or a folder is nothing the game wrote or shipped. The check comes before the open, and the
// open does not block, so a file swapped for a FIFO in between is caught by the second check
// instead of hanging.
ReadResult readWholeFile(const std::string& path, std::vector<std::uint8_t>& out) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return ReadResult::Missing;
    if (!S_ISREG(info.st_mode))
        return ReadResult::NotRegular;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::Missing;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return ReadResult::NotRegular;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            out.clear();
            return ReadResult::Missing;
        }
        if (n == 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return ReadResult::Read;
}

// Whether the relative `name` stays below its folder when its ".." are taken into account.
bool staysBelow(const std::string& name) {
    int depth = 0;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        const std::string_view part(name.data() + start, slash - start);
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = slash + 1;
    }
    return true;
}

std::string resolvedPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string out = resolved;
    std::free(resolved);
    return out;
}

FileUtils::BeforeRename& beforeRename() {
    static FileUtils::BeforeRename hook;
    return hook;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // write() may accept only part of the data, so the loop continues from the first unwritten
    // byte. A size of 0 succeeds without a call.
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    return Engine::get().obtain<FileUtils>(
        EnginePart::Files, [] { return new FileUtils(); }, Engine::destroyWithDelete<FileUtils>);
}

void FileUtils::setResourceRoot(const std::string& folder) {
    m_resourceRoot = withTrailingSlash(folder);
    m_resolvedRoot.clear();
}

// A name is inside when its ".." do not climb above the root and, for a file that exists,
// its real path (every link followed) lies below the root's real path. A file that does not
// exist (or is not on the file system, such as an Android asset) is left to the read, which
// fails or reaches the package.
bool FileUtils::insideRoot(const std::string& name, const std::string& full) const {
    if (!staysBelow(name))
        return false;
    const std::string real = resolvedPath(full);
    if (real.empty())
        return true;
    if (m_resolvedRoot.empty()) {
        m_resolvedRoot = resolvedPath(m_resourceRoot.empty() ? "." : m_resourceRoot);
        if (m_resolvedRoot.empty())
            return true;
        m_resolvedRoot = withTrailingSlash(m_resolvedRoot);
    }
    return real.compare(0, m_resolvedRoot.size(), m_resolvedRoot) == 0;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return {};
    if (isAbsolute(name))
        return name;
    if (m_requestedSet.insert(name).second)
        m_requested.push_back(name);
    std::string full = m_resourceRoot + name;
    if (!insideRoot(name, full)) {
        if (m_refused.insert(name).second)
            logError("Refused asset %s: it leads outside the asset folder", name.c_str());
        return {};
    }
    return full;
}

bool FileUtils::isFileExist(const std::string& path) const {
    const std::string full = fullPathForFilename(path);
    if (full.empty())
        return false;
    struct stat info {};
    if (::stat(full.c_str(), &info) == 0)
        return S_ISREG(info.st_mode);
    // The reader has no separate existence query, so it loads the whole file and the bytes are
    // thrown away.
    std::vector<std::uint8_t> ignored;
    return m_assetReader && m_assetReader(full, ignored);
}

std::vector<std::uint8_t> FileUtils::getFileData(const std::string& path, bool* ok) const {
    std::vector<std::uint8_t> data;
    const std::string full = fullPathForFilename(path);
    const ReadResult result = full.empty() ? ReadResult::Missing : readWholeFile(full, data);
    if (result == ReadResult::NotRegular) {
        logError("Cannot read %s: it is not a regular file", full.c_str());
        if (ok)
            *ok = false;
        return {};
    }
    bool read = result == ReadResult::Read;
    if (!read && !full.empty() && m_assetReader) {
        data.clear();
        read = m_assetReader(full, data);
        if (!read)
            data.clear();
    }
    if (ok)
        *ok = read;
    return data;
}

std::string FileUtils::getWritablePath() const {
    std::string folder = m_writablePath.empty() ? defaultWritablePath() : m_writablePath;
    if (!folder.empty() && !createFolders(folder)) {
        logError("Cannot create the writable folder %s: %s", folder.c_str(), std::strerror(errno));
    }
    return folder;
}

void FileUtils::setWritablePath(const std::string& folder) {
    m_writablePath = withTrailingSlash(folder);
}

bool FileUtils::writeFileAtomically(const std::string& path, const void* data, std::size_t size) {
    if (path.empty() || (size > 0 && data == nullptr)) {
        logError("Cannot write file %s: no path or no data", path.c_str());
        return false;
    }
    // The temporary file lives in the target's folder so the rename never crosses file
    // systems, which is what makes it atomic.
    std::string temp = path + kTemporarySuffix + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        logError("Cannot write file %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    const char* failedStep = nullptr;
    int reason = 0;
    const auto fail = [&](const char* step) {
        if (!failedStep) {
            failedStep = step;
            reason = errno;
        }
    };
    if (!writeAll(fd, data, size)) {
        fail("write");
    } else if (::fchmod(fd, 0644) != 0) {
        fail("chmod");
    } else if (::fsync(fd) != 0) {
        fail("sync");
    }
    if (::close(fd) != 0)
        fail("close");
    if (!failedStep && beforeRename())
        beforeRename()(temp);
    if (!failedStep && ::rename(temp.c_str(), path.c_str()) != 0)
        fail("rename");
    if (failedStep) {
        ::unlink(temp.c_str());
        logError("Cannot write file %s (%s failed: %s); the old file is kept", path.c_str(),
                 failedStep, reason ? std::strerror(reason) : "short write");
        return false;
    }
    // Make the rename itself durable; a failure here cannot undo the write, so it is ignored.
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// The C library's directory calls rather than std::filesystem, whose code would be much of
// what the browser build's wasm spends on files.
int FileUtils::removeStaleTemporaries(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folder = ".";
    if (slash != std::string::npos)
        folder = slash == 0 ? "/" : path.substr(0, slash);
    const std::string prefix = name + kTemporarySuffix;
    const auto isOurs = [&prefix](const std::string& entry) {
        if (entry.size() != prefix.size() + kTemporaryRandomLength || entry.rfind(prefix, 0) != 0)
            return false;
        for (std::size_t i = prefix.size(); i < entry.size(); ++i) {
            const char c = entry[i];
            const bool alnum =
                (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            if (!alnum)
                return false;
        }
        return true;
    };
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    int removed = 0;
    while (dir) {
        const dirent* entry = ::readdir(dir.get());
        if (!entry)
            break;
        const std::string entryName = entry->d_name;
        if (!isOurs(entryName))
            continue;
        // Regular files only, not links to them.
        const std::string entryPath = folder + "/" + entryName;
        struct stat info {};
        if (::lstat(entryPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (::unlink(entryPath.c_str()) == 0)
            ++removed;
    }
    if (removed > 0)
        logInfo("Removed %d stale temporary file%s of %s", removed, removed == 1 ? "" : "s",
                path.c_str());
    return removed;
}

void FileUtils::setBeforeRename(BeforeRename hook) {
    beforeRename() = std::move(hook);
}

bool FileUtils::makeFolders(const std::string& folder) {
    return createFolders(folder);
}

}  // namespace kiln
