/*
 * Checks how an argument line becomes either run options or a finished answer with an exit status
 * and text. Most tests split one line into words and look only at the parse result. The last two
 * go through app::Main::run with string streams, so they cover what the parsed options do to a
 * real data folder. Status 2 stands for refused arguments, 1 for a run that failed, and 0 for
 * success, help and version.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/CommandLine.h"
#include "app/Main.h"
#include "platform/GameLock.h"
#include "platform/TempDir.h"

using app::CommandLine;
using app::RunOptions;
using testing::HasSubstr;

namespace {

// Splits at blanks and drops runs of them, so an empty line gives no words at all. There is no
// quoting: a path pasted into the line must not contain a blank.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

CommandLine::Result parse(const std::string& line) {
    return CommandLine::parse(words(line), "softserve");
}

// Both pointers refer to string literals, so a row owns nothing and can be copied freely.
struct BadCase {
    const char* line;
    const char* message; ///< a part of the message that names what is wrong
};

} // namespace

TEST(CommandLine, RefusesBadArgumentsWithStatusTwoAndAClearMessage) {
    // The messages are matched by part, and rows that quote the value also prove that the refusal
    // repeats it. The seed row ending in 616 is 2 to the power 64, one more than 64 unsigned bits
    // can hold.
    const BadCase cases[] = {
        {"--bogus", "--bogus"},
        {"sandbox --nope", "--nope"},
        {"stray", "stray"},
        {"--size 540", "--size: '540' is not a size"},
        {"--size 540x", "is not a size"},
        {"--size x1170", "is not a size"},
        {"--size 0x100", "is not a size"},
        {"--size 540x1170x2", "is not a size"},
        {"--size -540x1170", "is not a size"},
        {"--size", "--size"},
        {"--frames abc", "--frames: 'abc' is not a frame count"},
        {"--frames 0", "is not a frame count"},
        {"--frames -3", "is not a frame count"},
        {"--frames 2.5", "is not a frame count"},
        {"--at 3", "--at needs --screenshot FILE"},
        {"--screenshot a.png --at soon", "--at: 'soon' is not a time"},
        {"--screenshot a.png --at -1", "is not a time"},
        {"--screenshot a.png --at nan", "is not a time"},
        {"--windowed --fullscreen", "do not go together"},
        {"--headless --fullscreen", "do not go together"},
        {"--headless", "--headless needs an end"},
        {"--headless --fixed-dt --frames 60 --screenshot a.png --at 2",
         "lies after the last of the 60 frames"},
        {"sandbox --level 0", "--level: '0' is not a level"},
        {"--seed -1", "--seed: '-1' is not a seed"},
        {"--seed 18446744073709551616", "is not a seed"},
        {"--seed 0x10", "is not a seed"},
        {"--autoplay", "--autoplay"},
        {"--frames 5 store dump", "not of the store tool"},
    };
    for (const BadCase& c : cases) {
        // All rows fail at the same source lines, so the trace is what tells which argument line
        // went wrong.
        SCOPED_TRACE(c.line);
        const auto r = parse(c.line);
        // A refusal carries no options, points the user to --help on the error text and leaves the
        // output text empty.
        EXPECT_FALSE(r.options);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_THAT(r.err, HasSubstr("--help"));
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CommandLine, ReadsRunOptionsBeforeAndAfterTheSandboxWord) {
    const auto r =
        parse("--size 1080x1920 sandbox --headless --fixed-dt --autoplay --screenshot shot.png --at 6 "
              "--level 3 --data-dir /tmp/d --show-fps --close-up");
    // Stops the test here when parsing failed, because dereferencing an empty optional below would
    // be undefined.
    ASSERT_TRUE(r.options) << r.err;
    const RunOptions& o = *r.options;
    EXPECT_EQ(o.command, RunOptions::Command::Sandbox);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_TRUE(o.headless && o.fixedDt && o.autoplay && o.showFps);
    EXPECT_EQ(o.screenshot, std::filesystem::path("shot.png"));
    ASSERT_TRUE(o.at);
    EXPECT_DOUBLE_EQ(*o.at, 6.0);
    EXPECT_EQ(o.level, 3);
    EXPECT_TRUE(o.closeUp);
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/d"));
    // No --frames was given, so it stays unset. The line is accepted all the same, while a bare
    // --headless is refused for lacking an end.
    EXPECT_FALSE(o.frames);

    // No words at all is a valid line: it starts the game with the default size.
    const auto plain = parse("");
    ASSERT_TRUE(plain.options);
    EXPECT_EQ(plain.options->command, RunOptions::Command::Game);
    EXPECT_EQ(plain.options->width, 540);
    EXPECT_EQ(plain.options->height, 1170);
    EXPECT_FALSE(plain.options->headless);
    EXPECT_FALSE(plain.options->seed);

    // The largest 64-bit unsigned value, one below the seed that is refused above.
    const auto seeded = parse("--seed 18446744073709551615 --headless --frames 1");
    ASSERT_TRUE(seeded.options) << seeded.err;
    EXPECT_EQ(seeded.options->seed, 18446744073709551615ull);
    EXPECT_FALSE(plain.options->closeUp);
}

TEST(CommandLine, HandsEveryWordAfterStoreToTheStoreCommand) {
    // Values that look like options ("-0") and the store's own --data-dir belong to the store command.
    const auto r = parse("--data-dir /tmp/a store set money double -0");
    ASSERT_TRUE(r.options) << r.err;
    EXPECT_EQ(r.options->command, RunOptions::Command::Store);
    // The word "store" is dropped and the outer --data-dir is put in front of the store's own
    // words, so the store command finds the folder in one place.
    EXPECT_EQ(r.options->storeArgs, words("--data-dir /tmp/a set money double -0"));

    // As a run option "--size int" would be refused; after "store" it passes through unread.
    const auto inner = parse("store --data-dir /tmp/b get --size int");
    ASSERT_TRUE(inner.options) << inner.err;
    EXPECT_EQ(inner.options->storeArgs, words("--data-dir /tmp/b get --size int"));

    // "store" as the value of an option is not the sub-command.
    const auto asValue = parse("--screenshot store --headless --frames 2");
    ASSERT_TRUE(asValue.options) << asValue.err;
    EXPECT_EQ(asValue.options->command, RunOptions::Command::Game);
    EXPECT_EQ(asValue.options->screenshot, std::filesystem::path("store"));
}

TEST(CommandLine, HelpAndVersionPrintOnStandardOutputAndSucceed) {
    const auto help = parse("--help");
    // Help also yields no options, so only the exit status tells it from a refusal.
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_FALSE(help.options);
    EXPECT_THAT(help.out, HasSubstr("--screenshot"));
    EXPECT_THAT(help.out, HasSubstr("sandbox"));
    const auto version = parse("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "softserve 0.1.0\n");
}

TEST(CommandLine, MainKeepsTheStoreCommandsExitStatus) {
    const testing_support::TempDir root;
    // The test does not create this subfolder itself; the first store command has to cope with
    // that.
    const auto dir = root.path() / "data";
    std::ostringstream out, err;
    EXPECT_EQ(app::Main::run(words("store --data-dir " + dir.string() + " set money double 12.5"), out, err),
              0)
        << err.str();
    // The folder is named before "store" here and after it above; finding 12.5 shows that both
    // forms reach the same store.
    EXPECT_EQ(app::Main::run(words("--data-dir " + dir.string() + " store get money double"), out, err), 0);
    EXPECT_THAT(out.str(), HasSubstr("12.5"));
    // A fresh stream, so that the check for a message sees only what the failing command wrote.
    std::ostringstream err2;
    EXPECT_EQ(app::Main::run(words("store --data-dir " + dir.string() + " get nothing int"), out, err2), 1);
    EXPECT_FALSE(err2.str().empty());
}

namespace {

TEST(CommandLine, ASecondGameOnADataFolderInUseIsRefusedAndTouchesNothing) {
    const testing_support::TempDir root;
    // Declared after root and therefore destroyed first: the lock is let go before the folder's
    // object goes away.
    const platform::GameLock running(root.path());
    std::ostringstream out, err;
    // The arguments are valid, so the refusal is status 1 and not 2.
    EXPECT_EQ(app::Main::run(words("--headless --fixed-dt --autoplay 1 --data-dir " + root.path().string()),
                             out, err),
              1);
    EXPECT_THAT(err.str(), HasSubstr("another softserve game is running on the data folder"));
    // Holds only as long as the lock is taken before the store is opened.
    EXPECT_FALSE(std::filesystem::exists(root.path() / "save.db")) << "the store was not opened";
    // The store tool still works beside the running game.
    EXPECT_EQ(
        app::Main::run(words("store --data-dir " + root.path().string() + " set level int 3"), out, err), 0)
        << err.str();
}

} // namespace
