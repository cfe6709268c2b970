/*
 * Replaces the engine's audio in tests with a list of text lines, so a test can compare what was
 * asked for and in which order. Loops get numbered handles, and their ids stay in a live list from
 * startLoop() to stopLoop(); loopSounding() and liveLoops() answer from that list. AudioRecorder
 * puts such a service in place for a scope and shares its ownership with the engine.
 */
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Services.h"

namespace testsupport {

/// An audio service that writes every call as a line ("play tapPress", "start pour 1 0.8 1", "pause 1",
/// "resume 1", "set 1 1 0.94", "stop 1", "mute on") and keeps the loops it started.
class RecordingAudio final : public engine::Audio {
public:
    std::vector<std::string> calls;

    // Volume and pitch are left out of the line, so tests of one-shot sounds can't check them
    // here.
    void play(engine::SoundId sound, float, float) override {
        calls.push_back(std::string("play ") + engine::soundName(sound));
    }
    engine::LoopHandle startLoop(engine::SoundId sound, float volume, float pitch) override {
        // Ids count up and are not reused after a stop, so a number in the list points to one
        // loop.
        const engine::LoopHandle h{_next++};
        calls.push_back(std::string("start ") + engine::soundName(sound) + " " + std::to_string(h.id) + " " +
                        number(volume) + " " + number(pitch));
        _live.push_back(h.id);
        return h;
    }
    void setLoop(engine::LoopHandle loop, float volume, float pitch) override {
        calls.push_back("set " + std::to_string(loop.id) + " " + number(volume) + " " + number(pitch));
    }
    // A paused loop stays in the live list, so loopSounding() still returns true for it.
    void setLoopPaused(engine::LoopHandle loop, bool paused) override {
        calls.push_back((paused ? "pause " : "resume ") + std::to_string(loop.id));
    }
    void stopLoop(engine::LoopHandle loop) override {
        calls.push_back("stop " + std::to_string(loop.id));
        // Stopping an unknown or already stopped loop removes nothing, but its line is still
        // written.
        std::erase(_live, loop.id);
    }
    bool loopSounding(engine::LoopHandle loop) const override {
        return std::find(_live.begin(), _live.end(), loop.id) != _live.end();
    }
    void setMuted(bool muted) override {
        _muted = muted;
        calls.push_back(muted ? "mute on" : "mute off");
    }
    bool muted() const override { return _muted; }
    void setMasterVolume(float) override {}
    void setPaused(bool paused) override { calls.push_back(paused ? "output paused" : "output running"); }

    /// Loops started and not stopped.
    size_t liveLoops() const { return _live.size(); }

private:
    // Trims the six decimals of std::to_string: 0.8 gives "0.800000" and becomes "0.8", while 1
    // gives "1.000000", then "1." and finally "1".
    static std::string number(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.')
            s.pop_back();
        return s;
    }
    uint32_t _next = 1;
    std::vector<uint32_t> _live;
    bool _muted = false;
};

/// Installs a recording audio service for the lifetime of the object, then the silent one again.
struct AudioRecorder {
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
    AudioRecorder() { engine::Services::setAudio(audio); }
    ~AudioRecorder() { engine::Services::setAudio(nullptr); }
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;
    std::vector<std::string>& calls() { return audio->calls; }
};

} // namespace testsupport
