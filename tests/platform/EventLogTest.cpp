/*
 * Checks the event log as the local analytics classes write it and as several processes share it:
 * one JSON object per line, fixed field order, rotation at a size limit, and a failed write that
 * does not stop the caller. Most tests write through EventLog and then read the file back with
 * readLines.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/TempDir.h"
#include "platform/analytics/EventLog.h"
#include "platform/analytics/LocalAttribution.h"
#include "platform/analytics/LocalGameAnalytics.h"
#include "platform/analytics/LocalSocialAnalytics.h"

namespace {

// ordered_json keeps the fields in file order, and parse throws on a damaged line, so reading
// alone already checks each line.
std::vector<nlohmann::ordered_json> readLines(const std::filesystem::path& f) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(f);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

TEST(EventLog, EachCallIsOneJsonLineWithItsFieldsInOrder) {
    testing_support::TempDir dir;
    platform::EventLog log(dir.path() / "events.jsonl");
    platform::CallbackQueue queue;
    platform::LocalSocialAnalytics social(queue, log);
    platform::LocalGameAnalytics ga(log);
    platform::LocalAttribution attribution(log);
    // The callback waits in the queue until pump(), so activateApp() runs only then.
    social.initialize([&] { social.activateApp(); });
    EXPECT_FALSE(social.isInitialized()) << "the callback comes in a later frame";
    queue.pump();
    ga.addProgressionEvent(platform::ProgressionStatus::Complete, "Level 4");
    ga.addDesignEvent("rewarded_shown");
    attribution.connect("attribution-secret-key");
    attribution.trackEvent("interstitials_Watched_10");
    const auto lines = readLines(log.file());
    // In order: initialisation, activation, progression, design event, connect and tracked event.
    ASSERT_EQ(lines.size(), 6u);
    std::vector<std::string> keys;
    for (auto it = lines[1].begin(); it != lines[1].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "sdk", "kind", "name", "status", "parameters"}));
    EXPECT_EQ(lines[1]["kind"], "activation");
    EXPECT_EQ(lines[2]["name"], "Level 4");
    EXPECT_EQ(lines[2]["status"], "complete");
    // A call without a status still writes the field, as null, so lines keep the same set of
    // fields.
    EXPECT_TRUE(lines[3]["status"].is_null());
    EXPECT_EQ(lines[4]["sdk"], "attribution");
    EXPECT_TRUE(std::string(lines[0]["time"]).ends_with("Z"));
    std::ifstream in(log.file());
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    // Searches the raw text of the file, so the key given to connect() would be found in any
    // field.
    EXPECT_EQ(all.find("attribution-secret-key"), std::string::npos);
    struct stat st {};
    ::stat(log.file().c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(EventLog, RotatesBeforePassingItsLimit) {
    testing_support::TempDir dir;
    platform::EventLog log(dir.path() / "events.jsonl", 1000);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(log.append("gameanalytics", "design", "event_" + std::to_string(i), ""));
    // Forty events cannot fit in 1000 bytes, so at least one rotation has taken place by now.
    EXPECT_LE(std::filesystem::file_size(log.file()), 1000u);
    EXPECT_TRUE(std::filesystem::exists(log.rotatedFile()));
    const auto last = readLines(log.file());
    // The newest event belongs in the current file, not in the rotated one.
    EXPECT_EQ(last.back()["name"], "event_39");
}

TEST(EventLog, LinesOfSeveralProcessesNeverMix) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "events.jsonl";
    std::vector<pid_t> kids;
    for (int k = 0; k < 4; ++k) {
        const pid_t pid = ::fork();
        // Each child opens its own log after the fork and leaves through _exit, so it does not run
        // the parent's destructors, such as the one of the temporary folder.
        if (pid == 0) {
            platform::EventLog log(file);
            // A different letter for each process, repeated 300 times, makes the lines long enough
            // for mixed writes to show.
            const std::string pad(300, char('a' + k));
            for (int i = 0; i < 200; ++i)
                log.append("gameanalytics", "design", pad, "");
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    // All writers must have finished before the file is read.
    for (pid_t p : kids)
        ::waitpid(p, nullptr, 0);
    // 4 processes with 200 events each.
    EXPECT_EQ(readLines(file).size(), 800u); // every line parses on its own
}

TEST(EventLog, FailedWriteIsLoggedOnceAndTheGameGoesOn) {
    testing_support::TempDir dir;
    // The parent folder does not exist, which makes each write fail.
    platform::EventLog log(dir.path() / "missing" / "events.jsonl");
    engine::LogCapture capture;
    EXPECT_FALSE(log.append("gameanalytics", "design", "a", ""));
    // Fails like the first call but must not log a second message.
    EXPECT_FALSE(log.append("gameanalytics", "design", "b", ""));
    EXPECT_EQ(capture.count("cannot write the analytics events"), 1);
}

} // namespace
