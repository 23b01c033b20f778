/*
 * Exercises the settings store against real files in a temporary writable folder: typed values,
 * defaults, damaged or unsuitable files, and saving. Values set on the store stay in memory until
 * flush, or until the store is destroyed with changes still unsaved. Many tests therefore destroy
 * the singleton and get it again, which forces a fresh read from disk. Log lines are counted as
 * well, because a problem with the file is to be reported once and a normal start not at all.
 */
#include "storage/UserDefault.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "StorageTestSupport.h"

namespace kiln {
namespace {

using storagetest::LogCapture;
using storagetest::writeText;

class UserDefaultTest : public storagetest::StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        // The file is read when the store is created, so an instance left from before would not
        // see what this test puts in the folder.
        UserDefault::destroyInstance();
    }
    void TearDown() override {
        // Destroying the store may write unsaved values, so it happens before the base fixture is
        // torn down.
        UserDefault::destroyInstance();
        StorageFixture::TearDown();
    }
    UserDefault& store() { return *UserDefault::getInstance(); }
    // Forgets the store in memory and reads it back from its file.
    UserDefault& reload() {
        // References taken from the store earlier are dangling after this; tests go on with the
        // returned one.
        UserDefault::destroyInstance();
        return *UserDefault::getInstance();
    }
    std::string settingsFile() const { return writable(UserDefault::kFileName); }
};

TEST_F(UserDefaultTest, TypedValuesSurviveAReload) {
    store().setFloatForKey("Scale_Ratio", 0.91f);
    store().setBoolForKey("Ad_Gravity_Bottom", true);
    store().setBoolForKey("isAdColonyAdAvailable", false);
    store().setIntegerForKey("count", -123456);
    // The sum is not exactly 0.3, so it comes back equal only if the file keeps enough digits for
    // a double. The string below needs its markup characters escaped to survive the XML.
    store().setDoubleForKey("precise", 0.1 + 0.2);
    store().setStringForKey("name", "Tuvrina & <friends>\n");
    ASSERT_TRUE(store().flush());
    EXPECT_EQ(store().filePath(), settingsFile());

    UserDefault& again = reload();
    EXPECT_EQ(again.getFloatForKey("Scale_Ratio"), 0.91f);
    EXPECT_TRUE(again.getBoolForKey("Ad_Gravity_Bottom", false));
    // The default passed is the opposite of the stored value, so a lost key could not pass for a
    // stored one.
    EXPECT_FALSE(again.getBoolForKey("isAdColonyAdAvailable", true));
    EXPECT_EQ(again.getIntegerForKey("count"), -123456);
    EXPECT_EQ(again.getDoubleForKey("precise"), 0.1 + 0.2);
    EXPECT_EQ(again.getStringForKey("name"), "Tuvrina & <friends>\n");
}

TEST_F(UserDefaultTest, TheWriteObserverSeesEveryValueSetEvenWhenUnchanged) {
    std::vector<std::pair<std::string, PlistValue>> seen;
    UserDefault::setWriteObserver(
        [&](const std::string& key, const PlistValue& value) { seen.emplace_back(key, value); });
    store().setFloatForKey("Scale_Ratio", 1.0f);
    store().setFloatForKey("Scale_Ratio", 1.0f);
    // The observer belongs to the class and not to one instance, so it outlives the store that
    // reload destroys.
    reload().setBoolForKey("Ad_Gravity_Bottom", false);  // still observed on a new store
    // The observer writes into a local vector, so it is removed before that goes out of scope. The
    // next write also shows that nothing is observed afterwards.
    UserDefault::setWriteObserver(nullptr);
    store().setIntegerForKey("music", 0);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "Scale_Ratio");
    EXPECT_EQ(seen[1].first, "Scale_Ratio");
    EXPECT_EQ(seen[2].first, "Ad_Gravity_Bottom");
    EXPECT_FALSE(seen[2].second.asBool());
}

TEST_F(UserDefaultTest, FileIsReadableText) {
    store().setFloatForKey("Scale_Ratio", 1.0f);
    store().setBoolForKey("Ad_Gravity_Bottom", false);
    ASSERT_TRUE(store().flush());
    const std::string text = storagetest::readText(settingsFile());
    EXPECT_NE(text.find("<key>Scale_Ratio</key>\n\t<real>1</real>"), std::string::npos) << text;
    EXPECT_NE(text.find("<key>Ad_Gravity_Bottom</key>\n\t<false/>"), std::string::npos) << text;
    store().setFloatForKey("Scale_Ratio", 0.91f);
    ASSERT_TRUE(store().flush());
    // A float is written in its own short form. Widened to a double first, 0.91f would appear as
    // 0.91000002 and more digits.
    EXPECT_NE(storagetest::readText(settingsFile()).find("<real>0.91</real>"), std::string::npos);
}

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    store().setStringForKey("text", "hello");
    EXPECT_TRUE(store().getBoolForKey("absent", true));
    EXPECT_EQ(store().getIntegerForKey("absent", 7), 7);
    EXPECT_EQ(store().getFloatForKey("absent", 1.5f), 1.5f);
    EXPECT_EQ(store().getDoubleForKey("absent", -2.5), -2.5);
    EXPECT_EQ(store().getStringForKey("absent", "dflt"), "dflt");
    EXPECT_EQ(store().getIntegerForKey("absent"), 0);
    EXPECT_FALSE(store().hasKey("absent"));
    // A value that is not a number reads as the default, not as zero.
    EXPECT_EQ(store().getIntegerForKey("text", 9), 9);
    EXPECT_TRUE(store().hasKey("text"));
    store().deleteValueForKey("text");
    EXPECT_EQ(store().getStringForKey("text", "gone"), "gone");
}

TEST_F(UserDefaultTest, ValuesConvertBetweenKinds) {
    store().setFloatForKey("f", 2.75f);
    store().setIntegerForKey("i", 3);
    store().setBoolForKey("b", true);
    store().setStringForKey("s", "0");
    // Conversion to an integer cuts the fraction off: 2.75 gives 2, where rounding would give 3.
    EXPECT_EQ(store().getIntegerForKey("f"), 2);
    EXPECT_EQ(store().getDoubleForKey("i"), 3.0);
    EXPECT_EQ(store().getFloatForKey("b"), 1.0f);
    // The string 0 counts as false. With true as the default, the result must come from the stored
    // value.
    EXPECT_FALSE(store().getBoolForKey("s", true));
    EXPECT_EQ(store().getStringForKey("i"), "3");
}

TEST_F(UserDefaultTest, NoFileIsAnEmptyStoreWithoutComplaint) {
    LogCapture log;
    EXPECT_FALSE(store().hasKey("Scale_Ratio"));
    EXPECT_EQ(log.count(), 0u);
    // Opening the store and asking for a key writes nothing; a first start leaves the folder
    // untouched.
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

// The name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
struct CorruptSettings {
    const char* name;
    std::string contents;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class UserDefaultCorrupt : public UserDefaultTest,
                           public ::testing::WithParamInterface<CorruptSettings> {};

TEST_P(UserDefaultCorrupt, ReadsAsEmptyWithOneLogLineAndIsRepairedByFlush) {
    storagetest::writeText(settingsFile(), GetParam().contents);
    LogCapture log;
    EXPECT_FALSE(store().hasKey("Scale_Ratio"));
    EXPECT_EQ(store().getFloatForKey("Scale_Ratio", 1.0f), 1.0f);
    // Two reads and one line: the file is parsed when the store is created, not at each access.
    ASSERT_EQ(log.count(), 1u);
    EXPECT_NE(log.last().find(settingsFile()), std::string::npos) << log.last();
    store().setFloatForKey("Scale_Ratio", 0.5f);
    ASSERT_TRUE(store().flush());
    log.clear();
    // A silent reload with the new value shows that flush replaced the damaged text with a
    // complete file.
    EXPECT_EQ(reload().getFloatForKey("Scale_Ratio"), 0.5f);
    EXPECT_EQ(log.count(), 0u);
}

// The cases fail at different stages: some are not readable XML, others are well formed but have
// the wrong root or a key with nothing after it.
const CorruptSettings kCorruptSettings[] = {
    {"HalfWritten",
     "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>Scale_Ratio</key>\n\t<re"},
    {"Garbage", "\x01\x02\x03 not settings at all"},
    {"Empty", ""},
    {"BinaryPlist", "bplist00\x01\x02"},
    {"RootIsNotADict", "<plist version=\"1.0\"><array><real>1</real></array></plist>"},
    {"KeyWithoutValue", "<plist><dict><key>Scale_Ratio</key></dict></plist>"},
};

INSTANTIATE_TEST_SUITE_P(Files, UserDefaultCorrupt, ::testing::ValuesIn(kCorruptSettings),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UserDefaultTest, AFolderInPlaceOfTheFileReadsAsEmptyWithOneLogLine) {
    // A folder where the file should be cannot be read as one (and cannot be replaced).
    std::filesystem::create_directories(settingsFile());
    LogCapture log;
    EXPECT_FALSE(store().hasKey("x"));
    ASSERT_EQ(log.count(), 1u);
    EXPECT_NE(log.last().find("is not a regular file"), std::string::npos) << log.last();
    store().setIntegerForKey("x", 1);
    log.clear();
    // The new file cannot take the place of a folder, so flush reports failure and logs it.
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(log.count(), 1u);
    // The value is still there for the rest of the run, and the last chance to save it is
    // taken when the store goes away.
    EXPECT_EQ(store().getIntegerForKey("x"), 1);
    UserDefault::destroyInstance();
    // The log was cleared before flush, so the lines are one for that attempt and one for the
    // attempt made on destruction.
    EXPECT_EQ(log.count(), 2u);
}

// A FIFO (or a link to one) would block the start for ever in open(); it is refused before it
// is opened, and the first flush puts a real file in its place.
TEST_F(UserDefaultTest, AFifoInPlaceOfTheFileIsRefusedWithoutBlocking) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser's file system has no FIFOs";
#endif
    for (const bool throughALink : {false, true}) {
        SCOPED_TRACE(throughALink ? "a link to a FIFO" : "a FIFO");
        // The store of the previous round goes before the files are changed, so that it cannot
        // write into the new arrangement.
        UserDefault::destroyInstance();
        std::filesystem::remove_all(settingsFile());
        const std::string fifo = throughALink ? writable("elsewhere.fifo") : settingsFile();
        // mkfifo fails if the name exists, so anything left there is removed first.
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        if (throughALink)
            std::filesystem::create_symlink(fifo, settingsFile());
        LogCapture log;
        EXPECT_FALSE(store().hasKey("x"));
        ASSERT_EQ(log.count(), 1u);
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_NE(log.last().find(settingsFile() + " is not a regular file"), std::string::npos)
            << log.last();
        store().setIntegerForKey("x", 3);
        ASSERT_TRUE(store().flush());
        // symlink_status does not follow links. In the second round this shows that the link
        // itself was replaced by a real file, and that nothing was written through it into the
        // FIFO.
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::symlink_status(settingsFile())));
        EXPECT_EQ(reload().getIntegerForKey("x"), 3);
    }
}

// Settings larger than the ceiling are not read (the game's own are a few hundred bytes): the
// file is left as it is, the store starts empty, one line says why.
TEST_F(UserDefaultTest, AFileAboveTheSizeCeilingIsNotRead) {
    const std::string head = "<plist version=\"1.0\"><dict><key>kept</key><integer>7</integer>";
    const std::string tail = "</dict></plist>";
    // Builds valid settings of exactly the given size. Entries are added while at least 40 bytes
    // are left, more than the longest entry here needs, so the padding length cannot go below
    // zero. Using the current length in each key keeps the keys distinct, and the spaces fall
    // between elements, where they do not matter.
    const auto withSize = [&](std::size_t size) {
        std::string text = head;
        while (text.size() + tail.size() + 40 <= size)
            text += "<key>k" + std::to_string(text.size()) + "</key><true/>";
        text.append(size - tail.size() - text.size(), ' ');
        return text + tail;
    };
    // The ceiling is inclusive: this file has exactly the largest size that is read, and the later
    // one is a single byte longer.
    writeText(settingsFile(), withSize(UserDefault::kMaxFileSize));
    {
        LogCapture log;
        EXPECT_EQ(store().getIntegerForKey("kept"), 7) << "a file at the ceiling is read";
        EXPECT_EQ(log.count(), 0u) << log.last();
    }
    UserDefault::destroyInstance();
    const std::string big = withSize(UserDefault::kMaxFileSize + 1);
    writeText(settingsFile(), big);
    LogCapture log;
    EXPECT_FALSE(store().hasKey("kept"));
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
    // The number is spelled out, so a change of kMaxFileSize has to be followed here.
    EXPECT_NE(log.last().find(settingsFile() + " is larger than 1048576 bytes"), std::string::npos)
        << log.last();
    EXPECT_EQ(std::filesystem::file_size(settingsFile()), big.size());
}

TEST_F(UserDefaultTest, FlushWritesAtomicallyAndLeavesNoTemporaryFile) {
    store().setIntegerForKey("a", 1);
    ASSERT_TRUE(store().flush());
    store().setIntegerForKey("a", 2);
    ASSERT_TRUE(store().flush());
    // The folder is listed after two flushes, so a temporary file left by either would show up as
    // an extra entry.
    EXPECT_EQ(m_writable.entries(), std::vector<std::string>{UserDefault::kFileName});
    EXPECT_EQ(reload().getIntegerForKey("a"), 2);
}

// A write killed between creating its temporary file and the rename leaves the temporary
// behind; opening the store clears those of the settings file and nothing else.
TEST_F(UserDefaultTest, OpeningTheStoreRemovesOnlyItsOwnStaleTemporaryFiles) {
    writeText(settingsFile(),
              "<plist version=\"1.0\"><dict><key>kept</key><integer>7</integer></dict></plist>");
    // The pattern is the settings file's name, .tmp- and exactly six letters or digits.
    const std::vector<std::string> stale = {"UserDefault.xml.tmp-AbC123",
                                            "UserDefault.xml.tmp-x9Y8z7"};
    const std::vector<std::string> others = {
        "Image_Save.png.tmp-AbC123",    // another file's temporary
        "UserDefault.xml.tmp-AbC12",    // not the pattern: five characters
        "UserDefault.xml.tmp-AbC1234",  // seven
        "UserDefault.xml.tmp-AbC.23",   // not a letter or digit
        "UserDefault.xml.bak",         "Save_Temp.png",
    };
    for (const std::string& name : stale)
        writeText(writable(name), "<plist");
    for (const std::string& name : others)
        writeText(writable(name), "other");
    // Six letters make this name fit the pattern, but it is a folder and must stay. The file in
    // sub fits as well and is spared because subfolders are not searched.
    std::filesystem::create_directories(writable("UserDefault.xml.tmp-Folder"));
    writeText(writable("sub/UserDefault.xml.tmp-ABCDEF"), "elsewhere");

    LogCapture log;
    EXPECT_EQ(store().getIntegerForKey("kept"), 7);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_NE(log.last().find("Removed 2 stale temporary files of " + settingsFile()),
              std::string::npos)
        << log.last();
    // The whole listing is compared, so both a stale file left over and a foreign file removed
    // would fail. It shows sub as a single name, hence the separate check of the file inside.
    std::vector<std::string> expected = others;
    expected.push_back(UserDefault::kFileName);
    expected.push_back("UserDefault.xml.tmp-Folder");
    expected.push_back("sub");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(m_writable.entries(), expected);
    EXPECT_TRUE(std::filesystem::exists(writable("sub/UserDefault.xml.tmp-ABCDEF")));

    // Nothing stale the second time: no log line.
    log.clear();
    reload();
    EXPECT_EQ(log.count(), 0u);
}

TEST_F(UserDefaultTest, UnflushedValuesAreWrittenWhenTheStoreIsDestroyed) {
    store().setBoolForKey("late", true);
    EXPECT_FALSE(std::filesystem::exists(settingsFile()));
    // The reload destroys the first store, which saves the value on its way out; the new store
    // then reads it from the file.
    EXPECT_TRUE(reload().getBoolForKey("late"));
}

TEST_F(UserDefaultTest, FollowsTheWritablePathAtCreation) {
    store().setIntegerForKey("where", 1);
    ASSERT_TRUE(store().flush());
    storagetest::TempDir elsewhere;
    FileUtils::getInstance()->setWritablePath(elsewhere.path());
    UserDefault& moved = reload();
    // The path is settled when a store is created, so it takes a new store to pick up the changed
    // folder. The key saved in the old folder is not there.
    EXPECT_EQ(moved.filePath(), elsewhere.path() + UserDefault::kFileName);
    EXPECT_FALSE(moved.hasKey("where"));
    // The store is destroyed while the second folder still exists and before the path is put back,
    // so it cannot save into a folder that is gone.
    UserDefault::destroyInstance();
    FileUtils::getInstance()->setWritablePath(m_writable.path());
}

}  // namespace
}  // namespace kiln
