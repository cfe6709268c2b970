// The game playing itself end to end, as the program runs it: a recorded autoplay replayed into a fresh
// data folder ends in the same store with the same lines, also when it buys cones (whose draws must then
// repeat); a session with the publisher settings reports
// its events in order and never lets a key or an identifier of the settings out of settings.json.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/InputRecording.h"
#include "app/Main.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;

// What one call of the program left behind: its exit status and the full text of both streams.
struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Runs the program inside the test process with fresh streams, so texts of separate runs never
// mix. The arguments start after the program name and may contain blanks, as nothing splits them.
Outcome run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = app::Main::run(args, out, err);
    return {status, out.str(), err.str()};
}

// The whole store as text, which lets two data folders be compared with one string comparison. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value.
std::string dump(const fs::path& data) {
    const Outcome r = run({"--data-dir", data.string(), "store", "dump"});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// without an error.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts lines that begin with `start`. Searching backwards from position 0 can match only there,
// so "level 2: ..." counts for "level " but "at level 2" does not.
int lines(const std::string& text, const std::string& start) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.rfind(start, 0) == 0;
    return n;
}

// Plays two levels while recording, replays the recording into another folder and compares both
// the output and the store. The recording is then changed twice, once without its touches and once
// with another edition, to show what a replay takes from it.
TEST(GameAutoplay, ARecordedAutoplayReplaysIntoTheSameStoreAndLines) {
    const testing_support::TempDir dir;
    const fs::path rec = dir.path() / "run.rec";
    // The replay below repeats none of the options for step, seed, size, autoplay or choices; it
    // is given only the recording.
    const Outcome played =
        run({"--data-dir", (dir.path() / "played").string(), "--headless", "--fixed-dt", "--seed", "11",
             "--size", "270x585", "--autoplay", "2", "--choices", "triple", "--record", rec.string()});
    ASSERT_EQ(played.status, 0) << played.err;
    ASSERT_EQ(lines(played.out, "level "), 2) << played.out;
    EXPECT_THAT(played.out, testing::HasSubstr("level 2: "));
    const std::string playedStore = dump(dir.path() / "played");
    // The empty folder starts at level 1, so after two levels the stored level is 3.
    EXPECT_THAT(playedStore, testing::HasSubstr("level\tint\t3\n"));
    EXPECT_THAT(playedStore, testing::HasSubstr("galleryImg_1.png\timage\tpng 1024x1024"));

    // A folder of its own, so that nothing the first run saved can help the replay to the same
    // result.
    const Outcome replayed =
        run({"--data-dir", (dir.path() / "replayed").string(), "--headless", "--replay", rec.string()});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, played.out);
    EXPECT_EQ(dump(dir.path() / "replayed"), playedStore);

    // The replay plays the recorded touches, nothing of its own: without them nothing is poured.
    app::InputRecording idle = app::InputRecording::read(rec);
    // Only the entries go; the rest of the recording is written back as it was read.
    idle.entries.clear();
    idle.write(dir.path() / "idle.rec");
    const Outcome still = run({"--data-dir", (dir.path() / "idle").string(), "--headless", "--replay",
                               (dir.path() / "idle.rec").string()});
    // Without touches the replay still ends by itself with success, but reports no level and
    // stores none.
    EXPECT_EQ(still.status, 0) << still.err;
    EXPECT_EQ(lines(still.out, "level "), 0) << still.out;
    EXPECT_THAT(dump(dir.path() / "idle"), testing::Not(testing::HasSubstr("level\tint")));

    // A recording of the other edition is refused before anything is opened.
    app::InputRecording other = app::InputRecording::read(rec);
    other.edition = "cn";
    other.write(dir.path() / "cn.rec");
    const Outcome refused = run({"--data-dir", (dir.path() / "refused").string(), "--headless", "--replay",
                                 (dir.path() / "cn.rec").string()});
    // The same status as for bad arguments. The missing folder below shows that the edition is
    // compared before the data folder is created.
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, testing::HasSubstr("cn.rec: a recording of the cn edition; this program is the "
                                                "global edition"));
    EXPECT_FALSE(fs::exists(dir.path() / "refused"));
}

/// A returning player of the new configuration on level 3 with cone 0 and `gems`, saved with the store tool.
void returning(const fs::path& data, const std::string& gems) {
    // The first entry spells out its type because the element type of the list is deduced from it;
    // the others are plain braces that convert to it. Each entry holds key, type and value, in the
    // order the store's set command takes them.
    for (const std::vector<std::string>& set : {std::vector<std::string>{"firstTime", "string", "done"},
                                                {"cohort", "string", "cohort_1"},
                                                {"cohort2", "string", "cohort_3"},
                                                {"ratingGiven", "bool", "true"},
                                                {"level", "int", "3"},
                                                {"unlockedCones", "intlist", "[0]"},
                                                {"equippedCone", "int", "0"},
                                                {"gem", "double", gems}}) {
        std::vector<std::string> args = {"--data-dir", data.string(), "store", "set"};
        args.insert(args.end(), set.begin(), set.end());
        const Outcome r = run(args);
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(r.status, 0) << r.err;
    }
}

// Returns the printed value with its line end, which is why the callers compare with "\n" at the
// end.
std::string storeGet(const fs::path& data, const std::string& key, const std::string& type) {
    const Outcome r = run({"--data-dir", data.string(), "store", "get", key, type});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// Each purchase takes 100 gems, so the balance goes 250, 150, 50 and a third one cannot be paid.
// Cone 0 is owned from the start, which leaves 1 to 8 as prizes.
TEST(GameAutoplay, BoughtConesAreEquippedAndOwnedAndTheirReplayDrawsTheSamePrizes) {
    // 250 gems buy two cones of the first page (100 each) before level 3 is poured.
    const testing_support::TempDir dir;
    const fs::path rec = dir.path() / "run.rec";
    returning(dir.path() / "played", "250");
    // No --seed is given here, yet the replay has to draw the same cones.
    const Outcome played =
        run({"--data-dir", (dir.path() / "played").string(), "--headless", "--fixed-dt", "--size", "270x585",
             "--autoplay", "2", "--buy-cones", "--record", rec.string()});
    ASSERT_EQ(played.status, 0) << played.err;
    std::istringstream out(played.out);
    std::vector<std::string> shopLines;
    for (std::string line; std::getline(out, line);)
        if (line.rfind("shop: ", 0) == 0)
            shopLines.push_back(line);
    // Must stop the test on any other count, since the two lines are indexed next.
    ASSERT_EQ(shopLines.size(), 2u) << played.out;
    int first = -1, second = -1;
    ASSERT_EQ(std::sscanf(shopLines[0].c_str(), "shop: bought cone %d for 100 gems, gems 150", &first), 1)
        << shopLines[0];
    ASSERT_EQ(std::sscanf(shopLines[1].c_str(), "shop: bought cone %d for 100 gems, gems 50", &second), 1)
        << shopLines[1];
    // The second draw must not give a cone that the first one already gave.
    EXPECT_NE(first, second);
    for (const int cone : {first, second}) {
        EXPECT_GE(cone, 1);
        EXPECT_LE(cone, 8);
    }
    EXPECT_LT(played.out.find("shop: "), played.out.find("level 3: ")) << "bought on level 3's menu";
    EXPECT_EQ(lines(played.out, "level "), 2) << played.out;
    const fs::path data = dir.path() / "played";
    // The cone bought last is the one equipped.
    EXPECT_EQ(storeGet(data, "equippedCone", "int"), std::to_string(second) + "\n");
    // The list keeps the order of buying, not the order of the numbers: 0 first, then the two
    // prizes as drawn.
    EXPECT_EQ(storeGet(data, "unlockedCones", "intlist"),
              "[0," + std::to_string(first) + "," + std::to_string(second) + "]\n");
    EXPECT_EQ(storeGet(data, "gem", "double"), "50\n") << "levels 3 and 4 pay no gems";

    // The replay on the same store draws the same prizes.
    returning(dir.path() / "replayed", "250");
    const Outcome replayed =
        run({"--data-dir", (dir.path() / "replayed").string(), "--headless", "--replay", rec.string()});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.out, played.out);
    EXPECT_EQ(dump(dir.path() / "replayed"), dump(data));
}

/// Every string of the settings' publisher part (keys, ad units, identifiers, addresses); the stand-ins'
/// own knobs ("ok", "applies") are words the log uses anyway.
void accountValues(const nlohmann::json& j, std::vector<std::string>& out) {
    // Walks the settings depth first and collects strings only; numbers and booleans are passed
    // over. For an array items() gives the index as the key, so one loop serves both kinds, and a
    // "standIns" entry is left out at whatever depth it occurs.
    if (j.is_string())
        out.push_back(j.get<std::string>());
    if (j.is_object() || j.is_array())
        for (const auto& [key, value] : j.items())
            if (key != "standIns")
                accountValues(value, out);
}

// Starts the built program as a process of its own through the shell, then reads its events file
// for the order and searches what it wrote for values from the settings.
TEST(GameAutoplay, ASessionReportsItsEventsInOrderAndKeepsTheSettingsToTheSettingsFile) {
    const testing_support::TempDir dir;
    const fs::path data = dir.path() / "data";
    // copy_file does not create folders, so this one has to exist first.
    fs::create_directories(data);
    // The example from the docs is the test's input: editing it can change both the expected
    // events and the values searched for.
    const fs::path example = fs::path(SOFTSERVE_SOURCE_DIR) / "docs" / "settings.example.json";
    fs::copy_file(example, data / "settings.json");
    const fs::path log = dir.path() / "log.txt";
    const fs::path out = dir.path() / "out.txt";
    // The two SDL drivers let the program run without a display or a sound device. Debug logging
    // is on so that the search below also covers the detailed log lines.
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SOFTSERVE_LOG=debug '" +
                                std::string(SOFTSERVE_PROGRAM) + "' --data-dir '" + data.string() +
                                "' --headless --fixed-dt --seed 7 --autoplay 2 --choices alternate >'" +
                                out.string() + "' 2>'" + log.string() + "'";
    // Zero means the shell command ended with status 0; otherwise the log is shown as the reason.
    ASSERT_EQ(std::system(command.c_str()), 0) << readAll(log);
    EXPECT_EQ(lines(readAll(out), "level "), 2);

    // The consent form comes first (the settings say it applies; the autoplay confirms it unticked), then
    // the two levels; the rewarded choice of the second shows its ad.
    std::vector<std::string> events;
    std::ifstream in(data / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto e = nlohmann::json::parse(line);
        // An event becomes one line of sdk, kind, name and status. An empty name or a status that
        // is not a string adds nothing, which leaves two words in "social initialize".
        std::string text = e["sdk"].get<std::string>() + " " + e["kind"].get<std::string>();
        if (!e["name"].get<std::string>().empty())
            text += " " + e["name"].get<std::string>();
        if (e["status"].is_string())
            text += " " + e["status"].get<std::string>();
        events.push_back(text);
    }
    // The whole list is compared, so an extra, missing or moved event fails the test.
    const std::vector<std::string> expected = {
        "social initialize",
        "gameanalytics initialize",
        "attribution connect ok",
        "social activation",
        "gameanalytics design gdpr_False",
        "gameanalytics progression Level 1 start",
        "gameanalytics design banner_Shown",
        "gameanalytics design cohort_1",
        "gameanalytics design cohort_3",
        "gameanalytics progression Level 1 complete",
        "gameanalytics progression Level 2 start",
        "gameanalytics progression Level 2 complete",
        "gameanalytics design rewarded_shown",
        "gameanalytics design RewardedForMoney_MatchPanel",
        "gameanalytics design rewarded_Dismissed",
    };
    EXPECT_EQ(events, expected);

    std::vector<std::string> secrets;
    accountValues(nlohmann::json::parse(readAll(example)), secrets);
    // Guards the search below: with an empty list it would pass without looking for anything.
    ASSERT_GE(secrets.size(), 15u);
    std::vector<std::pair<std::string, std::string>> places = {{"the log", readAll(log)},
                                                               {"the output", readAll(out)}};
    // The settings file is the one place where the values belong, so it is skipped by name; all
    // other files under the data folder are read, subfolders included.
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.is_regular_file() && entry.path().filename() != "settings.json")
            places.emplace_back(entry.path().string(), readAll(entry.path()));
    ASSERT_GE(places.size(), 5u) << "the log, the output, the events, the store and its backup";
    for (const auto& [where, text] : places)
        for (const std::string& secret : secrets)
            EXPECT_EQ(text.find(secret), std::string::npos) << "'" << secret << "' in " << where;
}

} // namespace
