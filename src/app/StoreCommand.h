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
/// Reading (`dump`, `get`, `exists`) and `delete` never create a store: on a folder without one they make
/// no folder and no file. Exit statuses follow `git config` and `test` (see `exitStatuses`): 0 found or
/// done; 1 absent (`get` or `exists` of a key that is not there, a read of a folder with no store) and every
/// other failure, with its cause on one line (the store cannot be opened or written, the game keeps it
/// locked past a short wait, a damaged picture); 2 usage (bad arguments, a malformed value, a TYPE other
/// than the key's, a picture file that is not a PNG). Nothing on disk changes when the status is not 0.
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

    /// One form of the command and what it does, as `--help` and the manual page list them.
    struct Form {
        const char* form;
        const char* help;
    };
    /// One exit status and when the command ends with it.
    struct ExitStatus {
        int status;
        const char* meaning;
    };

    /// Every form of the command, in the order of the usage text.
    static const std::vector<Form>& forms();
    /// Every exit status of the command.
    static const std::vector<ExitStatus>& exitStatuses();
    /// The usage text printed for --help (with this edition's program and default data folder).
    static std::string usage();
};

} // namespace app
