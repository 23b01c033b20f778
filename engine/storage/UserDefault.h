#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "storage/Plist.h"

namespace kiln {

// The persistent settings store: typed values by key, kept in "UserDefault.xml" (an XML
// plist dict) in the writable folder. Reads the file on first use; a missing file is an empty
// store; a corrupt or unreadable one, anything but a regular file, and a file larger than
// kMaxFileSize log one line and read as empty (the file itself is left as it is until the
// next flush replaces it). Values set are written
// by flush(), atomically (temporary file, then rename), so the file is always the old one or
// the new one.
class UserDefault {
public:
    // The engine's (base/Engine.h), made on first use; never null.
    static UserDefault* getInstance();
    // Flushes unsaved values and forgets the store; the next getInstance() reads the file
    // again (tests use this with FileUtils::setWritablePath to reload).
    static void destroyInstance();

    // A missing key, or a value that cannot be converted, gives `fallback`.
    bool getBoolForKey(const std::string& key, bool fallback = false) const;
    int getIntegerForKey(const std::string& key, int fallback = 0) const;
    float getFloatForKey(const std::string& key, float fallback = 0.0f) const;
    double getDoubleForKey(const std::string& key, double fallback = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& fallback = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    // Called with the key and the stored value each time a value is set, on every store
    // (it outlives destroyInstance); a tool's trace uses it. Empty to remove.
    using WriteObserver = std::function<void(const std::string& key, const PlistValue& value)>;
    static void setWriteObserver(WriteObserver observer);

    bool hasKey(const std::string& key) const { return m_values.count(key) > 0; }
    void deleteValueForKey(const std::string& key);

    // Writes the store to its file. Returns false (one log line) when it cannot be written;
    // the values stay in memory and the next flush tries again.
    bool flush();

    // Full path of the settings file.
    const std::string& filePath() const { return m_path; }

    static constexpr const char* kFileName = "UserDefault.xml";
    // The largest settings file read: the game's own few values take well under a kilobyte,
    // and a file this size still reads and rewrites in a few milliseconds.
    static constexpr std::size_t kMaxFileSize = 1024 * 1024;

    // Reads the file in the current writable folder; use getInstance().
    UserDefault();

private:
    // The engine's deleter: flushes unsaved values, then deletes the store.
    static void destroy(void* object);
    void set(const std::string& key, PlistValue value);

    std::string m_path;
    std::map<std::string, PlistValue> m_values;
    bool m_dirty = false;
};

}  // namespace kiln
