/*
 * Tests how files are looked up, read and written through the `FileUtils` singleton, using
 * temporary folders on the real file system. A name is first resolved against the asset root, then
 * read from disk or, failing that, supplied by an installed reader. Atomic writes are checked both
 * for the result and for what a failure leaves behind. The root, the writable path, the recorded
 * names and the reader live in the one shared instance, so the order of calls inside a test
 * matters. Two guard classes change process-wide settings and put them back when their scope ends.
 */
#include "storage/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "StorageTestSupport.h"

namespace kiln {
namespace {

using storagetest::LogCapture;
using storagetest::readText;
using storagetest::TempDir;
using storagetest::writeText;

class FileUtilsTest : public storagetest::StorageFixture {
protected:
    FileUtils& files() { return *FileUtils::getInstance(); }
};

TEST_F(FileUtilsTest, ResolvesRelativeNamesAgainstTheRootAndRecordsThemOnce) {
    EXPECT_EQ(files().fullPathForFilename("a.png"), m_assets.path() + "a.png");
    EXPECT_EQ(files().fullPathForFilename("sub/b.plist"), m_assets.path() + "sub/b.plist");
    // A repeated request still returns the path, but must not add a second entry to the list
    // checked below.
    EXPECT_EQ(files().fullPathForFilename("a.png"), m_assets.path() + "a.png");
    // Absolute paths are not assets: unchanged and not recorded.
    EXPECT_EQ(files().fullPathForFilename("/etc/hostname"), "/etc/hostname");
    // An empty name resolves to an empty path, not to the root folder itself, and is not recorded.
    EXPECT_EQ(files().fullPathForFilename(""), "");
    // ".." that stays inside the root is fine.
    EXPECT_EQ(files().fullPathForFilename("sub/../a.png"), m_assets.path() + "sub/../a.png");
    // Names are kept in order of first request and compared as text: "sub/../a.png" counts
    // separately from "a.png" although both lead to one file.
    EXPECT_EQ(files().requestedNames(),
              (std::vector<std::string>{"a.png", "sub/b.plist", "sub/../a.png"}));
    files().clearRequestedNames();
    EXPECT_TRUE(files().requestedNames().empty());
    // Clearing must also forget which names were seen, or this repeated name would not be recorded
    // again.
    files().fullPathForFilename("a.png");
    EXPECT_EQ(files().requestedNames(), std::vector<std::string>{"a.png"});
}

// Asset names come from the pack's files (a particle file names its texture): none may reach
// a file outside the asset folder, through ".." or through a link.
TEST_F(FileUtilsTest, NamesThatLeadOutsideTheAssetFolderAreRefused) {
    TempDir outside;
    writeText(outside / "secret.txt", "not an asset");
    writeText(asset("inside.txt"), "an asset");
    std::filesystem::create_directories(asset("sub"));
    // Neither link has ".." in its name, so only resolving the links can show that they lead
    // outside. The first is a linked file, the second a linked folder in the middle of a path.
    std::filesystem::create_symlink(outside / "secret.txt", asset("link.txt"));
    std::filesystem::create_symlink(outside.path(), asset("sub/away"));
    std::filesystem::create_symlink(asset("inside.txt"), asset("sub/alias.txt"));
    // Unlike the two "x.png" names below, this one climbs to a file that was really created, so
    // its refusal cannot be mistaken for a missing file.
    const std::string up = std::filesystem::relative(outside / "secret.txt", m_assets.path());
    ASSERT_EQ(up.rfind("../", 0), 0u) << up;

    LogCapture log;
    for (const std::string& name : {up, std::string("../x.png"), std::string("sub/../../x.png"),
                                    std::string("link.txt"), std::string("sub/away/secret.txt")}) {
        SCOPED_TRACE(name);
        log.clear();
        EXPECT_EQ(files().fullPathForFilename(name), "");
        // Starting from true proves that the call itself writes false on failure.
        bool ok = true;
        EXPECT_TRUE(files().getFileData(name, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_FALSE(files().isFileExist(name));
        // One line for the name, however often it is asked for.
        ASSERT_EQ(log.count(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.last(), "Refused asset " + name + ": it leads outside the asset folder");
    }
    // A link that stays inside the folder is an asset like any other.
    log.clear();
    bool ok = false;
    const auto data = files().getFileData("sub/alias.txt", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(data.begin(), data.end()), "an asset");
    EXPECT_EQ(log.count(), 0u);
}

// A FIFO would block open() and read() for ever: anything but a regular file is refused
// before it is opened, with one line, and reads as missing.
TEST_F(FileUtilsTest, AFifoIsRefusedWithoutBlocking) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser's file system has no FIFOs";
#endif
    // The pipe has no writer, so a plain open for reading would hang the test here instead of
    // failing it.
    ASSERT_EQ(::mkfifo(asset("pipe.png").c_str(), 0644), 0);
    LogCapture log;
    bool ok = true;
    EXPECT_TRUE(files().getFileData("pipe.png", &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(files().isFileExist("pipe.png"));
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.last(), "Cannot read " + asset("pipe.png") + ": it is not a regular file");
    // By its absolute path (the settings file, a saved picture), the same.
    log.clear();
    // The report made for the relative name does not silence this one: a fresh line is expected
    // for the same file.
    EXPECT_TRUE(files().getFileData(asset("pipe.png"), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(FileUtilsTest, RootIsStoredWithATrailingSlash) {
    files().setResourceRoot("/some/where");
    EXPECT_EQ(files().getResourceRoot(), "/some/where/");
    EXPECT_EQ(files().fullPathForFilename("x.png"), "/some/where/x.png");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndReportsMissingOnes) {
    // The zero byte at 12345 would cut the result short if the 204800 bytes were ever handled as a
    // C string.
    std::string big(200 * 1024, 'q');
    big[12345] = '\0';
    writeText(asset("big.bin"), big);
    bool ok = false;
    const auto data = files().getFileData("big.bin", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(data.begin(), data.end()), big);
    EXPECT_TRUE(files().isFileExist("big.bin"));
    EXPECT_TRUE(files().isFileExist(asset("big.bin")));

    ok = true;
    EXPECT_TRUE(files().getFileData("missing.bin", &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(files().isFileExist("missing.bin"));
    // A folder is not a file.
    std::filesystem::create_directories(asset("folder"));
    ok = true;
    // Only the flag is checked, since opening a folder can succeed on some systems and fail only
    // at the read.
    files().getFileData("folder", &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(files().isFileExist("folder"));
}

TEST_F(FileUtilsTest, AssetReaderSuppliesFilesThatAreNotOnDisk) {
    std::vector<std::string> asked;
    // The reader is given the full path under the root, not the requested name, and returns false
    // for what it does not have. It captures `asked` by reference, so it is usable only while this
    // test runs.
    files().setAssetReader([&](const std::string& path, std::vector<std::uint8_t>& out) {
        asked.push_back(path);
        if (path != m_assets.path() + "packed.txt")
            return false;
        out = {'h', 'i'};
        return true;
    });
    writeText(asset("loose.txt"), "disk");
    bool ok = false;
    const auto packed = files().getFileData("packed.txt", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(packed.begin(), packed.end()), "hi");
    // An existence check must consult the reader as well, or packed files would load yet be
    // reported as absent.
    EXPECT_TRUE(files().isFileExist("packed.txt"));
    const auto loose = files().getFileData("loose.txt", &ok);
    EXPECT_EQ(std::string(loose.begin(), loose.end()), "disk");
    files().getFileData("nowhere.txt", &ok);
    EXPECT_FALSE(ok);
    // Files on disk never reach the reader.
    for (const std::string& path : asked)
        EXPECT_EQ(path.find("loose"), std::string::npos);
}

TEST_F(FileUtilsTest, WritablePathIsCreatedOnDemand) {
    const std::string folder = m_writable.path() + "nested/deeper";
    files().setWritablePath(folder);
    // Setting the path touches nothing on disk; the getter creates the whole chain of folders,
    // "nested" included.
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(files().getWritablePath(), folder + "/");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // A null `value` removes the variable. The old value is copied because the pointer from getenv
    // may become invalid once setenv runs.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_had) {
            ::setenv(m_name, m_old.c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    std::string m_old;
    // Tells a variable that was unset from one that was set to an empty string.
    bool m_had = false;
};

TEST_F(FileUtilsTest, DesktopDefaultFollowsXdgDataHomeThenHome) {
    // An empty path selects the platform default, which is worked out again at each call below.
    files().setWritablePath("");
    {
        ScopedEnv xdg("XDG_DATA_HOME", (m_writable.path() + "xdg").c_str());
        EXPECT_EQ(files().getWritablePath(), m_writable.path() + "xdg/tuvrina/");
        EXPECT_TRUE(std::filesystem::is_directory(m_writable.path() + "xdg/tuvrina"));
    }
    {
        // The first variable has priority, so it must be absent for the fallback to HOME to be
        // reached.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", (m_writable.path() + "home").c_str());
        EXPECT_EQ(files().getWritablePath(), m_writable.path() + "home/.local/share/tuvrina/");
        EXPECT_TRUE(std::filesystem::is_directory(m_writable.path() + "home/.local/share/tuvrina"));
    }
}

TEST_F(FileUtilsTest, AtomicWriteCreatesAndReplacesLeavingNoTemporaryFile) {
    const std::string path = writable("settings.txt");
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "first", 5));
    EXPECT_EQ(readText(path), "first");
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, "second, longer", 14));
    EXPECT_EQ(readText(path), "second, longer");
    // A null pointer is accepted with size 0 and leaves an empty file, not a missing one.
    ASSERT_TRUE(FileUtils::writeFileAtomically(path, nullptr, 0));
    EXPECT_EQ(readText(path), "");
    // Lists the whole folder, so a leftover temporary file under whatever name would show up.
    EXPECT_EQ(m_writable.entries(), std::vector<std::string>{"settings.txt"});
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
}

// Lowers the process's file-size limit so that writes past `bytes` fail with EFBIG, the way a
// full disk makes them fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // By default SIGXFSZ ends the process. It must be ignored before the limit drops, so that
        // the write returns an error instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit stays as it was, which lets the
        // destructor raise the soft one again without privileges.
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undoes the steps in reverse: the signal stays ignored until the limit is back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(FileUtilsTest, FailedWriteKeepsTheOldFileAndLogsOneLine) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "emscripten's file systems have no file size limit to make a write fail";
#endif
    const std::string path = writable("keep.txt");
    writeText(path, "old contents");
    const std::string big(64 * 1024, 'n');
    LogCapture log;
    {
        // 65536 bytes against a limit of 1024 makes the write fail part way. The inner scope lifts
        // the limit before the checks, because it applies to everything the process writes, test
        // output included.
        FileSizeLimit limit(1024);
        EXPECT_FALSE(FileUtils::writeFileAtomically(path, big.data(), big.size()));
    }
    EXPECT_EQ(readText(path), "old contents");
    EXPECT_EQ(m_writable.entries(), std::vector<std::string>{"keep.txt"});
    ASSERT_EQ(log.count(), 1u);
    EXPECT_NE(log.last().find(path), std::string::npos) << log.last();
    EXPECT_NE(log.last().find("write failed"), std::string::npos) << log.last();
}

TEST_F(FileUtilsTest, FailedRenameOrMissingFolderLeavesNothingBehind) {
    // The target is a non-empty folder, so the final rename fails.
    const std::string target = writable("occupied");
    writeText(target + "/inside.txt", "x");
    LogCapture log;
    EXPECT_FALSE(FileUtils::writeFileAtomically(target, "data", 4));
    EXPECT_EQ(readText(target + "/inside.txt"), "x");
    EXPECT_EQ(m_writable.entries(), std::vector<std::string>{"occupied"});
    ASSERT_EQ(log.count(), 1u);
    // This wording shows that the data was written and the last step failed, so the clean folder
    // above proves the temporary file was removed.
    EXPECT_NE(log.last().find("rename failed"), std::string::npos) << log.last();

    log.clear();
    // Missing parent folders are an error here; unlike the writable path, they are not created on
    // demand.
    EXPECT_FALSE(FileUtils::writeFileAtomically(writable("no/such/folder/f.txt"), "d", 1));
    ASSERT_EQ(log.count(), 1u);
    EXPECT_NE(log.last().find("no/such/folder/f.txt"), std::string::npos);
}

}  // namespace
}  // namespace kiln
