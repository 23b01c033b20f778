#pragma once

// Threads (module storage: files, plists, images, textures, sprite frames, settings): the GL
// thread only. The singletons (FileUtils, TextureCache, SpriteFrameCache, UserDefault) are not
// guarded; textures reach GL on that thread.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kiln {

// Where assets are read from and files are written to.
class FileUtils {
public:
    // The engine's (base/Engine.h), made on first use; never null.
    static FileUtils* getInstance();

    // Folder searched for relative asset names (the app's assets; the generated pack here).
    // An empty root resolves relative names against the working directory.
    void setResourceRoot(const std::string& folder);
    const std::string& getResourceRoot() const { return m_resourceRoot; }
    // Absolute paths are returned unchanged; relative names are resolved against the root and
    // recorded in requestedNames(). An empty name gives an empty path, and so does a name
    // that leads outside the root, through ".." or a symbolic link (one log line per name):
    // asset names come from the pack's own files and must not reach anything else.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;
    // Whole file, or an empty vector and `ok` false when it cannot be read. Relative paths go
    // through fullPathForFilename. Anything but a regular file (a FIFO, a device, a folder) is
    // refused before it is opened, and opened without blocking should it change in between:
    // one log line, and it reads as a missing file.
    std::vector<std::uint8_t> getFileData(const std::string& path, bool* ok = nullptr) const;

    // Reads files that are not on the file system (Android assets inside the package): called
    // with the resolved path when the file cannot be opened; returns true and fills `out` when
    // it has the file. Empty by default.
    using AssetReader =
        std::function<bool(const std::string& path, std::vector<std::uint8_t>& out)>;
    void setAssetReader(AssetReader reader) { m_assetReader = std::move(reader); }

    // Per-platform writable folder, ending in '/', created on first use. The platform layer
    // sets it on Android; on the desktop it defaults to $XDG_DATA_HOME/tuvrina/ (or
    // ~/.local/share/tuvrina/); tests point it at a temporary folder.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& folder);
    // Writes through a temporary file beside `path` (written, synced, then renamed over
    // `path`), so the file is either the old one or the new one. Returns false (one log line)
    // on failure and leaves the old file untouched.
    [[nodiscard]] static bool writeFileAtomically(const std::string& path, const void* data,
                                                  std::size_t size);
    // Deletes the temporary files an interrupted writeFileAtomically(path, ...) left beside
    // `path` (regular files named `path` + ".tmp-" + six letters or digits; nothing else in
    // the folder is touched). Call it before the first write of `path` in a run. Returns the
    // number removed.
    static int removeStaleTemporaries(const std::string& path);
    // Called with the temporary file's path once it is written and synced, just before the
    // rename: where a kill leaves a temporary behind. The monkey stops the process here to
    // check that the next start cleans up. Empty by default.
    using BeforeRename = std::function<void(const std::string& temporary)>;
    static void setBeforeRename(BeforeRename hook);
    // Creates `folder` and the folders above it that are missing; true when it is a folder
    // afterwards (an empty name counts as one).
    static bool makeFolders(const std::string& folder);

    // Every relative name resolved since start, once each in the order first asked for (the
    // asset checks use it to find missing files).
    const std::vector<std::string>& requestedNames() const { return m_requested; }
    void clearRequestedNames() {
        m_requested.clear();
        m_requestedSet.clear();
    }

private:
    bool insideRoot(const std::string& name, const std::string& full) const;

    std::string m_resourceRoot;
    // The root with its links resolved, worked out on first use; empty until then.
    mutable std::string m_resolvedRoot;
    mutable std::unordered_set<std::string> m_refused;
    std::string m_writablePath;
    AssetReader m_assetReader;
    mutable std::vector<std::string> m_requested;
    mutable std::unordered_set<std::string> m_requestedSet;
};

}  // namespace kiln
