#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace app {

/// `softserve store`: inspects and edits the save store from the shell.
///
///     softserve store [--data-dir DIR] dump
///     softserve store [--data-dir DIR] get KEY TYPE            (prints the value)
///     softserve store [--data-dir DIR] get KEY image FILE.png  (writes the stored PNG to FILE.png)
///     softserve store [--data-dir DIR] set KEY TYPE VALUE      (for image, VALUE is a PNG file)
///     softserve store [--data-dir DIR] delete KEY
///     softserve store [--data-dir DIR] exists KEY              (prints true or false)
///
/// TYPE is string, int, double, bool, intlist or image. Values are written as they are typed: int as a whole
/// number in the int32 range, double as a decimal number such as 12.5, 1e-3, -0 or inf (NaN is refused;
/// printed back in the shortest form that reads back to the same double), bool as true or false, intlist as
/// numbers separated by commas with optional brackets ("[0,3,5]", "0,3,5", "[]"). `get KEY image` without a
/// file prints "png WxH".
///
/// `dump` prints one line per key, sorted by byte value: key, type and value separated by tabs; texts are
/// escaped (\\, \t, \n, \r, \xHH for other control bytes) so every key stays on one line; intlists print as
/// "[0,3,5]" and pictures as "png WxH". `get KEY string` prints the text as stored.
///
/// Exit status: 0 on success (also for `exists` whatever its answer, and for `delete` of an absent key);
/// 2 for bad arguments, including an unparsable value, a missing key or a key of another type for `get`, and
/// a picture file that is not a PNG, each with a one-line message on the error stream; 1 when the store
/// cannot be opened or written (the message names the system's reason and nothing on disk was changed),
/// and when another process (the game) keeps the store locked past a short wait ("the store is in use").
/// A damaged picture file fails `get` of that picture only; `dump` shows it as "damaged picture (...)".
class StoreCommand {
public:
    /// How the command waits for the game.
    struct Options {
        /// How long a write waits for another process's write lock before it gives up.
        std::chrono::milliseconds lockTimeout{2000};
    };

    /// Runs the command given the words after "store"; returns the exit status.
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    /// `run` with other options (tests wait less).
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const Options& options);

    /// The usage text printed for --help.
    static const char* usage();
};

} // namespace app
