/*
 * Checks where the data folder is placed and how it is created. resolve() is given the environment
 * values as arguments and needs no real environment, while create() and the opening of the store
 * work on real folders under a temporary root, whose modes are read back with stat.
 */
#include "platform/DataDir.h"

#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/SqliteSaveStore.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::DataDir;

unsigned modeOf(const fs::path& path) {
    // Zeroed first, so a failed stat yields mode 0 and not a random value.
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Keeps the setuid, setgid and sticky bits along with the permissions, so equality with 0700
    // also rules those out.
    return info.st_mode & 07777;
}

/// Sets the process umask for the scope of the object.
class Umask {
public:
    // umask() returns the previous mask, so one call both sets the new one and saves the old. The
    // mask belongs to the whole process and has to be put back.
    explicit Umask(mode_t mask) : _old(::umask(mask)) {}
    ~Umask() { ::umask(_old); }

private:
    mode_t _old;
};

TEST(DataDir, ResolvesTheExplicitFolderThenXdgThenHome) {
    struct Case {
        const char* explicitDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A relative XDG value counts as unset and falls through to the home folder, whereas an
    // explicit folder may be relative.
    const Case cases[] = {
        {"/given", "/xdg", "/home/p", "/given"},
        {"relative/dir", nullptr, nullptr, "relative/dir"},
        {"", "/xdg", "/home/p", "/xdg/softserve"},
        {"", nullptr, "/home/p", "/home/p/.local/share/softserve"},
        {"", "", "/home/p", "/home/p/.local/share/softserve"},
        {"", "relative", "/home/p", "/home/p/.local/share/softserve"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataDir::resolve(c.explicitDir, c.xdg, c.home), fs::path(c.expected))
            << c.explicitDir << " | " << (c.xdg ? c.xdg : "unset") << " | " << (c.home ? c.home : "unset");
    EXPECT_THROW(DataDir::resolve("", nullptr, nullptr), std::runtime_error);
    EXPECT_THROW(DataDir::resolve("", "relative", "also/relative"), std::runtime_error);
}

TEST(DataDir, CreatesEveryMissingFolderWithMode0700WhateverTheUmask) {
    testing_support::TempDir root;
    // chmod is not subject to the umask, so the root starts with a known mode.
    ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
    // Under 0777 a plain mkdir would leave a folder with no permissions at all, and nothing could
    // be created inside it.
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077), mode_t(0777)}) {
        const fs::path dir = root.path() / ("mask" + std::to_string(mask)) / "share" / "softserve";
        {
            Umask scoped(mask);
            DataDir::create(dir);
        }
        EXPECT_EQ(modeOf(dir), 0700u) << "umask " << mask;
        EXPECT_EQ(modeOf(dir.parent_path()), 0700u) << "umask " << mask;
        EXPECT_EQ(modeOf(dir.parent_path().parent_path()), 0700u) << "umask " << mask;
    }
    // Folders that were there before keep their mode.
    EXPECT_EQ(modeOf(root.path()), 0755u);
    // Creating a folder that already exists must not throw.
    DataDir::create(root.path() / "mask0" / "share" / "softserve");
}

TEST(DataDir, AFileInTheWayIsAnErrorNamingIt) {
    testing_support::TempDir root;
    std::ofstream(root.path() / "file") << "x";
    try {
        DataDir::create(root.path() / "file" / "softserve");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message has to name the file in the way, not the folder that was asked for.
        EXPECT_NE(std::string(e.what()).find((root.path() / "file").string() + " exists and is not a folder"),
                  std::string::npos)
            << e.what();
    }
}

TEST(DataDir, OpeningTheStoreCreatesItsFolderWithMode0700) {
    testing_support::TempDir root;
    const fs::path dir = root.path() / "xdg" / "softserve";
    platform::SqliteSaveStore::open(dir)->save("level", 2);
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_TRUE(fs::is_regular_file(dir / "save.db"));
}

} // namespace
