// The Chinese edition's recording of a level and the share key of the match panel, with the local
// Chinese SDK and a recorder that writes a small file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameSceneFixture.h"
#include "content/scenes/game/CnRecording.h"
#include "engine/ui/Button.h"
#include "game/config/SaveKeys.h"
#include "game/gameManager.h"
#include "platform/cnsdk/LocalCnSdk.h"
#include "platform/sdk/CallbackQueue.h"
#include "platform/sdk/ScreenRecorder.h"

namespace {

using game::config::SaveKeys;

/// Writes a small file per recording when it is stopped; the result is collected a frame later.
class FileRecorder final : public platform::ScreenRecorder {
public:
    // Counts the calls of start() and numbers the files: the first recording is level-1.mp4 and
    // the second level-2.mp4, so a later one never overwrites an earlier one in the same folder.
    int starts = 0;
    std::string start(const std::filesystem::path& folder) override {
        _folder = folder;
        _on = true;
        ++starts;
        return {};
    }
    bool recording() const override { return _on; }
    void stop() override {
        _on = false;
        platform::RecordingResult r;
        r.ok = true;
        r.file = _folder / ("level-" + std::to_string(starts) + ".mp4");
        std::ofstream(r.file) << "video";
        r.frames = 30;
        _done = r;
    }
    // Hands each result over once. _done is emptied after the copy, so further calls give nothing
    // until the next stop().
    std::optional<platform::RecordingResult> takeFinished() override {
        auto r = _done;
        _done.reset();
        return r;
    }

private:
    std::filesystem::path _folder;
    bool _on = false;
    std::optional<platform::RecordingResult> _done;
};

class CnRecordingTest : public contenttest::GameSceneFixture {
protected:
    // The process id and the test's name give each running test its own folder, which matters
    // because TearDown deletes the folder whole.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("softserve-cnrec-" + std::to_string(::getpid()) + "-" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    platform::CallbackQueue queue;
    FileRecorder recorder;
    std::unique_ptr<platform::LocalCnSdk> cn;

    // The base installs a hub that has only the store. The install at the end must come after it,
    // because it adds the SDK and the data folder.
    void SetUp() override {
        GameSceneFixture::SetUp();
        std::filesystem::create_directories(dir);
        platform::CnStandInKnobs knobs;
        knobs.shareOutcome = platform::ShareOutcome::Post;
        cn = std::make_unique<platform::LocalCnSdk>(queue, knobs, dir, nullptr, &recorder);
        services::ServiceHub::Parts parts;
        parts.store = store.get();
        parts.cnSdk = cn.get();
        parts.dataDir = dir;
        services::ServiceHub::install(parts);
    }
    // Users go before what they use: the base clears the hub while the SDK still exists, waiting
    // callbacks are dropped before the SDK is destroyed, and the folder goes last.
    void TearDown() override {
        GameSceneFixture::TearDown();
        queue.clear();
        cn.reset();
        std::filesystem::remove_all(dir);
    }
    // frames() calls this ahead of every scene step, so queued callbacks arrive between steps and
    // the SDK's clock advances by the same dt as the scene.
    void beforeStep() override {
        queue.pump();
        cn->tick(dt);
    }
};

TEST_F(CnRecordingTest, ALevelIsRecordedAndItsVideoOfferedOnTheMatchPanel) {
    store->save(SaveKeys::cohort, std::string(SaveKeys::cohort_1));
    auto c = context();
    c.chinese = true;
    load(c);
    ASSERT_TRUE(h().recording && h().match.shareNode);
    EXPECT_EQ(recorder.starts, 0) << "nothing is recorded in the menu";

    // The key is held for ten frames, about 0.17 s. tap() would not do here, as it presses and
    // releases with no frame in between.
    h().tapButtons[0]->pointerDown(2);
    frames(10);
    h().tapButtons[0]->pointerUp(2, true);
    EXPECT_TRUE(recorder.recording()) << "play started the recording";
    h().gm->startLevelCompleted();
    frames(5);
    EXPECT_FALSE(recorder.recording()) << "the complete stack stopped it";
    EXPECT_FALSE(h().match.shareNode->activeInHierarchy()) << "no share key while the box panel is up";

    play(2.f);
    ASSERT_TRUE(tap(*h().box.next));
    play(1.f);
    ASSERT_TRUE(h().match.root->activeInHierarchy());
    EXPECT_TRUE(h().match.shareNode->activeInHierarchy());
    ASSERT_TRUE(tap(*h().match.shareBtn));
    // Thirty frames, each pumping the queue, give the share time to finish before the folder is
    // looked for.
    play(0.5f);
    EXPECT_TRUE(std::filesystem::exists(dir / "shares")) << "the post copied the video";
}

TEST_F(CnRecordingTest, ARestartStopsTheRecordingAndTheNextLevelRecordsAfresh) {
    auto c = context();
    c.chinese = true;
    load(c);
    h().tapButtons[0]->pointerDown(2);
    frames(10);
    h().tapButtons[0]->pointerUp(2, true);
    ASSERT_TRUE(recorder.recording());
    ASSERT_TRUE(tap(*h().game.restartBtn));
    frames(3);
    EXPECT_FALSE(recorder.recording()) << "the level left behind is not recorded on";
    // h() is read again because the restart builds the scene anew; a button kept from before would
    // belong to the old scene.
    h().tapButtons[0]->pointerDown(2);
    frames(10);
    h().tapButtons[0]->pointerUp(2, true);
    EXPECT_TRUE(recorder.recording());
    // One start for each of the two presses. A level that started its recording twice would give a
    // higher count.
    EXPECT_EQ(recorder.starts, 2);
}

} // namespace
