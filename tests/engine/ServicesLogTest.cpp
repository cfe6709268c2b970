/*
 * Tests the URL opener, the master volume and the log's levels and captures. These settings are
 * static and outlive a test, so each test ends by setting them back to a saved or fixed value; the
 * checks are EXPECT, not ASSERT, so a failed one does not skip that step. LogCapture objects work
 * by scope and nest: the innermost receives the lines until it is destroyed.
 */
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Services.h"

namespace {

// Keeps the URLs in call order and answers with result, which the test changes between calls.
class RecordingOpener : public engine::UrlOpener {
public:
    std::vector<std::string> opened;
    bool result = true;
    bool open(const std::string& url) override {
        opened.push_back(url);
        return result;
    }
};

} // namespace

TEST(EngineServices, OpenUrlGoesToTheInstalledOpenerOrIsLogged) {
    engine::LogCapture log;
    engine::Services::setUrlOpener(nullptr);
    EXPECT_FALSE(engine::Services::openUrl("https://example.org/a"));
    EXPECT_EQ(log.count("https://example.org/a"), 1);

    // The test holds its own shared pointer so that it can change result and read opened while the
    // opener is installed.
    auto opener = std::make_shared<RecordingOpener>();
    engine::Services::setUrlOpener(opener);
    EXPECT_TRUE(engine::Services::openUrl("https://example.org/b"));
    opener->result = false;
    EXPECT_FALSE(engine::Services::openUrl("https://example.org/c"));
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://example.org/b", "https://example.org/c"}));
    engine::Services::setUrlOpener(nullptr);
}

TEST(EngineServices, MasterVolumeStaysInsideZeroToOne) {
    struct Case {
        float before, in, out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the first three cases the starting volume differs from the expected one, so a call that
    // did nothing would fail. The NaN case starts at 0.3, which is neither bound, to show that the
    // old value is kept.
    for (const Case& c :
         {Case{1.f, 0.4f, 0.4f}, Case{1.f, -2.f, 0.f}, Case{0.f, 3.f, 1.f}, Case{0.3f, nan, 0.3f}}) {
        engine::Services::setMasterVolume(c.before);
        engine::Services::setMasterVolume(c.in);
        EXPECT_EQ(engine::Services::masterVolume(), c.out) << c.in;
    }
    engine::Services::setMasterVolume(1.f);
}

TEST(EngineLog, LevelsAndCapture) {
    const engine::LogLevel before = engine::Log::minimumLevel();
    engine::Log::setEcho(false);
    {
        engine::LogCapture outer;
        {
            engine::LogCapture inner;
            engine::Log::warning("inner line");
            EXPECT_EQ(inner.lines(), std::vector<std::string>{"inner line"});
        }
        // The inner capture gave the sink back.
        engine::Log::error("outer line");
        EXPECT_EQ(outer.count("outer line"), 1);
        // A nested capture does not pass its lines on to the one around it.
        EXPECT_EQ(outer.count("inner line"), 0);
    }
    engine::Log::setMinimumLevel(engine::LogLevel::Error);
    EXPECT_EQ(engine::Log::minimumLevel(), engine::LogLevel::Error);
    engine::Log::setMinimumLevel(before);
    engine::Log::setEcho(true);
}

TEST(EngineLog, LinesBelowTheMinimumReachOnlyAReceiverThatAsksForThem) {
    const engine::LogLevel before = engine::Log::minimumLevel();
    engine::Log::setEcho(false);
    engine::Log::setMinimumLevel(engine::LogLevel::Warning);
    {
        engine::LogCapture plain;
        engine::Log::info("quiet line");
        engine::Log::warning("loud line");
        EXPECT_EQ(plain.lines(), std::vector<std::string>{"loud line"});
        {
            engine::LogCapture everything(/*everyLevel=*/true);
            engine::Log::debug("debug line");
            engine::Log::error("error line");
            EXPECT_EQ(everything.lines(), (std::vector<std::string>{"debug line", "error line"}));
        }
        // The plain capture is back, and with it the minimum level.
        engine::Log::info("quiet again");
        engine::Log::error("loud again");
        // The line "error line" is absent although it reaches the minimum level, because the inner
        // capture alone received it.
        EXPECT_EQ(plain.lines(), (std::vector<std::string>{"loud line", "loud again"}));
    }
    engine::Log::setMinimumLevel(before);
    engine::Log::setEcho(true);
}
