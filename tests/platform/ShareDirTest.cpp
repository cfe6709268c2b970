// Where the game finds its data: next to the program in a build folder, beside bin/ in an install.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ShareDir.h"
#include "platform/TempDir.h"

namespace fs = std::filesystem;
using platform::ShareDir;
using platform::ShareDirError;
using testing_support::TempDir;

namespace {

void makeData(const fs::path& share) {
    fs::create_directories(share / "config");
    std::ofstream(share / "config" / "levels.json") << "{}";
}

} // namespace

TEST(ShareDir, BuildFolderFirstThenTheInstalledTree) {
    const TempDir root;
    const fs::path bin = root.path() / "prefix" / "bin";
    fs::create_directories(bin);
    const auto tried = ShareDir::candidates(bin);
    ASSERT_EQ(tried.size(), 2u);
    EXPECT_EQ(tried[0], bin / "share" / "softserve");
    EXPECT_EQ(tried[1], root.path() / "prefix" / "share" / "softserve");

    makeData(root.path() / "prefix" / "share" / "softserve");
    EXPECT_EQ(ShareDir::find(bin), tried[1]);
    makeData(bin / "share" / "softserve");
    EXPECT_EQ(ShareDir::find(bin), tried[0]);
}

TEST(ShareDir, MissingDataNamesEveryFolderTried) {
    const TempDir root;
    const fs::path bin = root.path() / "bin";
    fs::create_directories(bin);
    // A "config" that is a file is no data folder.
    fs::create_directories(bin / "share" / "softserve");
    std::ofstream(bin / "share" / "softserve" / "config") << "not a folder";
    try {
        ShareDir::find(bin);
        FAIL() << "found data where there is none";
    } catch (const ShareDirError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find((bin / "share" / "softserve").string()), std::string::npos) << what;
        EXPECT_NE(what.find((root.path() / "share" / "softserve").string()), std::string::npos) << what;
    }
}

TEST(ShareDir, TheRunningTestFindsTheBuildFoldersCopy) {
    // Test programs live in <build>/tests; the build copies the data to <build>/share/softserve.
    const fs::path found = ShareDir::find();
    EXPECT_TRUE(fs::exists(found / "config" / "levels.json")) << found;
    EXPECT_EQ(fs::weakly_canonical(found),
              fs::weakly_canonical(fs::path(SOFTSERVE_BINARY_DIR) / "share" / "softserve"));
}
