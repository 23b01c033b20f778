/*
 * Gives the storage tests throwaway folders, small file helpers, a recorder for log lines, and a
 * fixture that points the process-wide FileUtils at two of those folders. The folders are members
 * of the fixture, so they are deleted after TearDown has already moved FileUtils away from them. A
 * derived fixture has to run the base SetUp before it uses FileUtils and the base TearDown after
 * its own cleanup. The recorder changes global logging state, so it belongs in a local scope.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Log.h"
#include "storage/FileUtils.h"

namespace kiln::storagetest {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a mutable string, and
        // it holds the real folder name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "kiln-storage-XXXXXX");
        char* made = ::mkdtemp(pattern.data());
        EXPECT_NE(made, nullptr);
        m_path = pattern + "/";
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Ends in '/'.
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }

    // Names of the entries of `sub` (or of the folder itself), sorted.
    std::vector<std::string> entries(const std::string& sub = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path + sub)) {
            names.push_back(entry.path().filename().string());
        }
        // directory_iterator gives no fixed order, so sorting lets a test compare against a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

// Creates missing parent folders first, so a nested name such as "ui/blue.png" works, and replaces
// any earlier contents.
inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A file that cannot be opened reads as an empty string.
inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Captures log lines (and keeps them off stderr) for the lifetime of the object.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture() {
        setLogEcho(false);
        // The listener holds `this`, which is why copying is deleted and the destructor has to
        // unregister it.
        m_id = addLogListener([this](LogLevel level, const std::string&, const std::string& text) {
            m_lines.push_back({level, text});
        });
    }
    ~LogCapture() {
        removeLogListener(m_id);
        setLogEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return m_lines; }
    std::size_t count() const { return m_lines.size(); }
    const std::string& last() const {
        // Static, so that the returned reference stays valid when nothing was logged.
        static const std::string none;
        return m_lines.empty() ? none : m_lines.back().text;
    }
    void clear() { m_lines.clear(); }

private:
    int m_id = 0;
    std::vector<Line> m_lines;
};

// Points FileUtils at a temporary resource root and writable folder, and restores it.
class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils* files = FileUtils::getInstance();
        m_savedRoot = files->getResourceRoot();
        files->setResourceRoot(m_assets.path());
        files->setWritablePath(m_writable.path());
        files->clearRequestedNames();
    }
    void TearDown() override {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(m_savedRoot);
        files->setWritablePath("");
        // Drops any reader a test installed, so that it cannot serve the next test.
        files->setAssetReader(nullptr);
        files->clearRequestedNames();
    }

    std::string asset(const std::string& name) const { return m_assets / name; }
    std::string writable(const std::string& name) const { return m_writable / name; }

    TempDir m_assets;
    TempDir m_writable;

private:
    std::string m_savedRoot;
};

}  // namespace kiln::storagetest
