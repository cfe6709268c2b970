#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/Event.h"

namespace app {

/// A recorded run of the game: what it started from and every input event, by the frame whose step it
/// went into. `--record FILE` writes one at the end of a fixed-step run; `--replay FILE` plays it back in
/// fixed steps and ends in the same save store. The file is text, one item a line:
///
///     softserve-recording 1          the format and its version
///     edition global                 global or cn: the program that made it
///     seed 3                         the random generator's seed
///     screen 540x1170                the game's screen in pixels (pointer positions depend on it)
///     ads ok                         --ads (ok, nofill, fail, slow) or "settings" for the file's fill
///     level saved                    --level N, or "saved"
///     <frame> <event>                events in the order delivered, frames counted from 0
///     end <frames>                   frames stepped; nothing may follow
///
/// Events: `finger-down|finger-up|finger-move ID X Y`, `mouse-down|mouse-up BUTTON X Y`, `mouse-move X Y`,
/// `wheel X Y NOTCHES`, `key-down KEY [alt] [repeat]`, `key-up KEY` (KEY one of 1 2 3 escape f2 f3 f11 enter
/// space other), `focus-lost`, `focus-gained`, `resized W H`, `quit`; positions are window pixels.
class InputRecording {
public:
    static constexpr const char* magic = "softserve-recording";
    static constexpr int version = 1;

    /// A file that is not a recording this version can play: the message names the file, the line and
    /// what was expected there.
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Entry {
        int64_t frame = 0;
        render::Event event;
    };

    std::string edition = "global";
    uint64_t seed = 0;
    int width = 540;
    int height = 1170;
    std::string ads = "settings";
    int level = 0; ///< 0: the saved level
    std::vector<Entry> entries;
    int64_t frames = 0;

    /// Writes the recording; throws Error naming the file when it cannot be written.
    void write(const std::filesystem::path& file) const;
    /// Writes the recording to a stream.
    void write(std::ostream& out) const;
    /// Reads a recording; throws Error naming the file and line for anything it cannot take.
    static InputRecording read(const std::filesystem::path& file);
    /// Reads a recording from a stream; `name` stands for the file in messages.
    static InputRecording read(std::istream& in, const std::string& name);

    /// The events of one frame, in order (entries are kept sorted by frame).
    std::vector<render::Event> eventsOf(int64_t frame) const;
};

} // namespace app
