#include "storage/UserDefault.h"

#include <sys/stat.h>

#include <charconv>
#include <climits>
#include <cstdint>
#include <memory>

#include "base/Engine.h"
#include "base/FloatChars.h"
#include "base/Log.h"
#include "storage/FileUtils.h"

namespace kiln {

UserDefault* UserDefault::getInstance() {
    return Engine::get().obtain<UserDefault>(
        EnginePart::Settings, [] { return new UserDefault(); }, &UserDefault::destroy);
}

void UserDefault::destroyInstance() {
    if (Engine* engine = Engine::current())
        engine->drop(EnginePart::Settings);
}

void UserDefault::destroy(void* object) {
    auto* store = static_cast<UserDefault*>(object);
    if (store->m_dirty)
        store->flush();
    delete store;
}

UserDefault::UserDefault() : m_path(FileUtils::getInstance()->getWritablePath() + kFileName) {
    // A write interrupted in an earlier run (the app killed) leaves its temporary file; the
    // store is opened once per run, before its first write, so none of them is in use.
    FileUtils::removeStaleTemporaries(m_path);
    // A first start has no file yet: that is an empty store, not an error.
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0)
        return;
    // Not even opened (a FIFO would block the start for ever), nor read when it is larger
    // than any settings the game writes: the file is left as it is.
    if (!S_ISREG(info.st_mode)) {
        logError("Settings file %s is not a regular file; starting with empty settings",
                 m_path.c_str());
        return;
    }
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) {
        logError("Settings file %s is larger than %zu bytes; starting with empty settings",
                 m_path.c_str(), kMaxFileSize);
        return;
    }
    bool ok = false;
    const std::vector<std::uint8_t> bytes = FileUtils::getInstance()->getFileData(m_path, &ok);
    if (!ok || bytes.size() > kMaxFileSize) {
        logError("Settings file %s is unreadable; starting with empty settings", m_path.c_str());
        return;
    }
    PlistValue root;
    std::string error;
    if (!parsePlist(bytes.data(), bytes.size(), root, error) || !root.isDict()) {
        logError("Settings file %s is corrupt (%s); starting with empty settings", m_path.c_str(),
                 error.empty() ? "its root is not a dict" : error.c_str());
        return;
    }
    m_values = *root.asDict();
}

bool UserDefault::getBoolForKey(const std::string& key, bool fallback) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second.asBool(fallback);
}

int UserDefault::getIntegerForKey(const std::string& key, int fallback) const {
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return fallback;
    // Read as 64 bits and clamped, since a plain cast would not keep the value: a stored
    // 3000000000 comes back as 2147483647.
    const std::int64_t value = it->second.asInt(fallback);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float UserDefault::getFloatForKey(const std::string& key, float fallback) const {
    const auto it = m_values.find(key);
    if (it == m_values.end())
        return fallback;
    return static_cast<float>(it->second.asDouble(static_cast<double>(fallback)));
}

double UserDefault::getDoubleForKey(const std::string& key, double fallback) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second.asDouble(fallback);
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& fallback) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second.asString(fallback);
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    set(key, PlistValue::ofBool(value));
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    set(key, PlistValue::ofInt(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    // Stored as the shortest decimal of the float ("0.91", not "0.9100000262260437"), which
    // reads back as the same float and keeps the file readable.
    char text[32];
    const auto [end, ec] = toChars(text, text + sizeof text, value);
    double asDecimal = static_cast<double>(value);
    if (ec == std::errc())
        fromChars(text, end, asDecimal);
    set(key, PlistValue::ofReal(asDecimal));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    set(key, PlistValue::ofReal(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, PlistValue::ofString(value));
}

void UserDefault::deleteValueForKey(const std::string& key) {
    // Deleting a missing key does not make the store dirty. The write observer is not told about
    // deletions.
    if (m_values.erase(key) > 0)
        m_dirty = true;
}

namespace {

UserDefault::WriteObserver& writeObserver() {
    static UserDefault::WriteObserver observer;
    return observer;
}

}  // namespace

void UserDefault::setWriteObserver(WriteObserver observer) {
    writeObserver() = std::move(observer);
}

void UserDefault::set(const std::string& key, PlistValue value) {
    // Creates the entry if the key is new. The reference stays valid while other keys are added,
    // so the observer may set further values.
    PlistValue& stored = m_values[key];
    stored = std::move(value);
    // Set before the observer runs, so a successful flush from inside it leaves the store clean.
    m_dirty = true;
    if (const WriteObserver& observer = writeObserver())
        observer(key, stored);
}

bool UserDefault::flush() {
    const std::string text = writePlist(PlistValue::ofDict(m_values));
    // On failure the dirty mark stays as it was, so unsaved changes are tried again by the next
    // flush or by destroyInstance().
    if (!FileUtils::writeFileAtomically(m_path, text.data(), text.size()))
        return false;
    m_dirty = false;
    return true;
}

}  // namespace kiln
