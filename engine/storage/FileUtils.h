#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// Where assets are read from and files are written to.
class FileUtils {
public:
    static FileUtils* getInstance();

    // Folder searched for relative asset names (the app's assets; the generated pack here).
    void setResourceRoot(const std::string& folder);
    const std::string& getResourceRoot() const { return m_resourceRoot; }
    // Absolute paths are returned unchanged; relative names are resolved against the root.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;
    // Whole file, or an empty vector and `ok` false when it cannot be read.
    std::vector<std::uint8_t> getFileData(const std::string& path, bool* ok = nullptr) const;

    // Per-platform writable folder, ending in '/'; tests point it at a temporary folder.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& folder);
    // Writes through a temporary file beside `path` and renames it over `path`, so the file
    // is either the old one or the new one. Returns false (one log line) on failure.
    [[nodiscard]] static bool writeFileAtomically(const std::string& path, const void* data,
                                                  std::size_t size);

    // Every relative name resolved since start (the asset checks use it to find missing files).
    const std::vector<std::string>& requestedNames() const { return m_requested; }
    void clearRequestedNames() { m_requested.clear(); }

private:
    std::string m_resourceRoot;
    std::string m_writablePath;
    mutable std::vector<std::string> m_requested;
};

}  // namespace kiln
