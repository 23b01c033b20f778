#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FolderWatcher.h"
#include "PlayerProcess.h"
#include "storage/FileUtils.h"

namespace tuvrina::player {
namespace {

using Names = std::vector<std::string>;

TEST(FolderWatcherTest, SeesNewAndRewrittenFilesOnlyOnce) {
    test::TempFolder folder;
    folder.write("old.txt", "before");
    FolderWatcher watcher(folder.path());
    EXPECT_EQ(watcher.changes(), Names{});  // what was there at the start is not news

    folder.write("new.png", "x");
    EXPECT_EQ(watcher.changes(), Names{"new.png"});
    EXPECT_EQ(watcher.changes(), Names{});

    // The library's way: a temporary file renamed over the old one, same size and content.
    const std::string old = folder.file("old.txt");
    ASSERT_TRUE(kiln::FileUtils::writeFileAtomically(old, "before", 6));
    EXPECT_EQ(watcher.changes(), Names{"old.txt"});

    std::filesystem::create_directories(folder.file("sub"));
    EXPECT_EQ(watcher.changes(), Names{});  // a folder is not a file
    ASSERT_TRUE(kiln::FileUtils::writeFileAtomically(folder.file("sub/deep.png"), "y", 1));
    ASSERT_TRUE(kiln::FileUtils::writeFileAtomically(folder.file("a.xml"), "z", 1));
    EXPECT_EQ(watcher.changes(), (Names{"a.xml", "sub/deep.png"}));

    std::filesystem::remove(folder.file("a.xml"));
    EXPECT_EQ(watcher.changes(), Names{});  // removals are not writes
}

TEST(FolderWatcherTest, AFolderThatAppearsLaterIsWatched) {
    test::TempFolder parent;
    FolderWatcher watcher(parent.file("data"));
    EXPECT_EQ(watcher.changes(), Names{});
    std::filesystem::create_directories(parent.file("data"));
    parent.write("data/UserDefault.xml", "<plist/>");
    EXPECT_EQ(watcher.changes(), Names{"UserDefault.xml"});
}

}  // namespace
}  // namespace tuvrina::player
