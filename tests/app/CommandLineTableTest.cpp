// The command line as a new user meets it: words in, exit status and the first line out. Each row runs a
// built program (softserve, softserve-cn, or both where the edition matters) in a process of its own, with
// its own environment and a folder of its own.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SqliteSaveStore.h"
#include "platform/TempDir.h"
#include "platform/TestFiles.h"

namespace {

namespace fs = std::filesystem;

enum class Only { Global, Cn, Both };

struct Row {
    Only edition;
    /// The words, split at spaces; '' is an empty word, %T the row's folder.
    std::string args;
    int status;
    /// The first line of the error stream (log lines left out), or of standard output when nothing else
    /// went to the error stream; %P is the program's name, %T the row's folder.
    std::string firstLine;
    /// Variables to set ("NAME=value") or unset ("-NAME"), on top of XDG_DATA_HOME=%T/xdg.
    std::string env = "";
    /// Run as a user without special rights, so that folder modes hold even where the tests run as root.
    bool plainUser = false;
};

std::string expand(std::string text, const fs::path& root, Only edition) {
    for (size_t at; (at = text.find("%T")) != std::string::npos;)
        text.replace(at, 2, root.string());
    for (size_t at; (at = text.find("%P")) != std::string::npos;)
        text.replace(at, 2, edition == Only::Cn ? "softserve-cn" : "softserve");
    return text;
}

std::vector<std::string> split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w == "''" ? "" : w);
    return words;
}

std::string firstLineOf(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::string readAllFrom(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

/// The error stream without the log's lines ("[info] ..."), which a run of the game writes as it goes.
std::string withoutLogLines(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("["))
            kept += line + "\n";
    return kept;
}

/// Every file and folder under the row's folder.
std::vector<std::string> filesUnder(const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// One run of a row by one edition.
struct Launch {
    const Row* row;
    Only edition;
    fs::path root;
    std::vector<std::string> filesBefore;
    pid_t pid = -1;
    int out = -1, err = -1;
    int status = -1;
    std::string outText, errText;
};

/// Starts the edition's program with the row's words and environment, in the folder %T/shots; its output
/// goes to pipes (it is small enough to wait there until the program ends).
void start(Launch& run) {
    const std::string program = run.edition == Only::Cn ? SOFTSERVE_PROGRAM_CN : SOFTSERVE_PROGRAM;
    std::vector<std::string> args = split(expand(run.row->args, run.root, run.edition));
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    run.pid = ::fork();
    if (run.pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        ::setenv("XDG_DATA_HOME", (run.root / "xdg").c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1); // the GL driver keeps its memory to the end
        for (const std::string& item : split(expand(run.row->env, run.root, run.edition))) {
            if (item.starts_with("-"))
                ::unsetenv(item.substr(1).c_str());
            else
                ::setenv(item.substr(0, item.find('=')).c_str(), item.substr(item.find('=') + 1).c_str(), 1);
        }
        if (::chdir((run.root / "shots").c_str()) != 0)
            ::_exit(78);
        if (run.row->plainUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(77);
        ::execv(program.c_str(), argv.data());
        ::_exit(77);
    }
    ::close(out[1]);
    ::close(err[1]);
    run.out = out[0];
    run.err = err[0];
}

void finish(Launch& run) {
    int status = 0;
    ::waitpid(run.pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.outText = readAllFrom(run.out);
    run.errText = withoutLogLines(readAllFrom(run.err));
}

/// The row's own folder: a store holding money = 12.5 in data/, a file, a folder nobody may write into,
/// a folder everybody may write into holding a file nobody may write, the working folder shots/. A plain
/// user can reach all of it.
void makeFolder(const fs::path& root, const fs::path& store) {
    const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    fs::create_directory(root);
    fs::permissions(root, readable);
    fs::copy(store, root / "data", fs::copy_options::recursive);
    testing_support::writeAll(root / "file", "not a folder");
    fs::create_directory(root / "shots");
    fs::create_directory(root / "readonly");
    fs::permissions(root / "readonly", readable & ~fs::perms::owner_write);
    fs::create_directory(root / "open");
    fs::permissions(root / "open", fs::perms::all);
    testing_support::writeAll(root / "open" / "kept.png", "a picture to keep");
    fs::permissions(root / "open" / "kept.png",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

const Row rows[] = {
    // Unknown options and words, with the nearest known one.
    {Only::Both, "--levle 3", 2, "%P: unknown option --levle (did you mean --level?)"},
    {Only::Global, "sandbox --autoplai", 2, "%P: unknown option --autoplai (did you mean --autoplay?)"},
    {Only::Global, "--screen shot.png", 2, "%P: unknown option --screen (did you mean --screenshot?)"},
    {Only::Global, "-level 3", 2, "%P: unknown option -level (did you mean --level?)"},
    {Only::Global, "--headles=1", 2, "%P: unknown option --headles (did you mean --headless?)"},
    {Only::Global, "--bogus", 2, "%P: unknown option --bogus"},
    {Only::Global, "sandbox --nope", 2, "%P: unknown option --nope"},
    {Only::Global, "stray", 2, "%P: unexpected word 'stray'"},
    {Only::Global, "sandbx", 2, "%P: unexpected word 'sandbx' (did you mean sandbox?)"},
    {Only::Global, "headless", 2, "%P: unexpected word 'headless' (did you mean --headless?)"},
    {Only::Global, "sandbox store dump", 2, "%P: 'store' cannot follow 'sandbox' (one mode at a time)"},
    {Only::Global, "-- --headless", 2, "%P: unexpected word '--headless'"},

    // Options on either side of the mode word: accepted where their mode is clear, else told where they go.
    {Only::Both, "--level 99 sandbox --headless --fixed-dt --frames 2", 2,
     "%P: --level: level 99 is not configured (levels 1 to 36)"},
    {Only::Global, "sandbox --level 99 --headless --fixed-dt --frames 2", 2,
     "%P: --level: level 99 is not configured (levels 1 to 36)"},
    {Only::Global, "--size 90x195 --level 2 sandbox --headless --fixed-dt --frames 2", 0, "",
     "XDG_DATA_HOME=%T/played"},
    {Only::Global, "sandbox --size 90x195 --headless --fixed-dt --frames 2 --level 2", 0, "",
     "XDG_DATA_HOME=%T/played"},
    {Only::Global, "--level 99 --headless --fixed-dt --frames 2", 0, "", "XDG_DATA_HOME=%T/played"},
    {Only::Both, "--autoplay", 2, "%P: --autoplay needs a value: --autoplay N"},
    {Only::Both, "--close-up", 2,
     "%P: --close-up is an option of the sandbox, not of the game (%P sandbox --close-up)"},
    {Only::Both, "--frames 5 store dump", 2,
     "%P: --frames is an option of the game and the sandbox, not of the store tool (%P --frames N)"},
    {Only::Both, "--data-dir %T/data store get money double", 0, "12.5"},
    {Only::Global, "store --data-dir %T/data get money double", 0, "12.5"},
    {Only::Global, "--screenshot store --headless --fixed-dt --frames 1 --size 90x195", 0,
     "screenshot: store (90x195, game time 0.02 s)"},

    // Values: missing, empty, malformed, and screenshots that could not be written, all before play.
    {Only::Both, "--screenshot ''", 2, "%P: --screenshot: the value is empty (expected --screenshot FILE)"},
    {Only::Global, "--screenshot= --headless --frames 1", 2,
     "%P: --screenshot: the value is empty (expected --screenshot FILE)"},
    {Only::Global, "--data-dir '' store dump", 2,
     "%P: --data-dir: the value is empty (expected --data-dir DIR)"},
    {Only::Global, "--headless --frames 1 --screenshot", 2,
     "%P: --screenshot needs a value: --screenshot FILE"},
    {Only::Global, "--screenshot --headless --frames 1", 2,
     "%P: --screenshot needs a value: --screenshot FILE"},
    {Only::Both, "--headless --frames 1 --screenshot %T/missing/shot.png", 2,
     "%P: --screenshot: the folder %T/missing does not exist"},
    {Only::Global, "--headless --frames 1 --screenshot %T/file/shot.png", 2,
     "%P: --screenshot: %T/file is not a folder"},
    {Only::Global, "--headless --frames 1 --screenshot %T", 2,
     "%P: --screenshot: %T is a folder (expected a file name such as shot.png)"},
    {Only::Both, "--headless --frames 1 --screenshot %T/readonly/shot.png", 2,
     "%P: --screenshot: cannot write into the folder %T/readonly: Permission denied", "", true},
    {Only::Global, "--headless --frames 1 --screenshot %T/open/kept.png", 2,
     "%P: --screenshot: cannot replace %T/open/kept.png: Permission denied", "", true},
    {Only::Global, "--headless=yes --frames 1", 2, "%P: --headless takes no value (got 'yes')"},
    {Only::Global, "--size 540", 2,
     "%P: --size: '540' is not a size (expected WIDTHxHEIGHT in pixels, each 16 to 16384, such as 540x1170)"},
    {Only::Global, "--size 540x", 2,
     "%P: --size: '540x' is not a size (expected WIDTHxHEIGHT in pixels, each 16 to "
     "16384, such as 540x1170)"},
    {Only::Global, "--size x1170", 2,
     "%P: --size: 'x1170' is not a size (expected WIDTHxHEIGHT in pixels, each 16 "
     "to 16384, such as 540x1170)"},
    {Only::Global, "--size 0x100", 2,
     "%P: --size: '0x100' is not a size (expected WIDTHxHEIGHT in pixels, each 16 "
     "to 16384, such as 540x1170)"},
    {Only::Global, "--size 540x1170x2", 2,
     "%P: --size: '540x1170x2' is not a size (expected WIDTHxHEIGHT in "
     "pixels, each 16 to 16384, such as 540x1170)"},
    {Only::Global, "--size -540x1170", 2,
     "%P: --size: '-540x1170' is not a size (expected WIDTHxHEIGHT in "
     "pixels, each 16 to 16384, such as 540x1170)"},
    {Only::Global, "--size", 2, "%P: --size needs a value: --size WxH"},
    {Only::Global, "--frames abc", 2,
     "%P: --frames: 'abc' is not a frame count (expected a whole number from 1 to 100000000)"},
    {Only::Global, "--frames 0", 2,
     "%P: --frames: '0' is not a frame count (expected a whole number from 1 to 100000000)"},
    {Only::Global, "--frames -3", 2,
     "%P: --frames: '-3' is not a frame count (expected a whole number from 1 to 100000000)"},
    {Only::Global, "--frames 2.5", 2,
     "%P: --frames: '2.5' is not a frame count (expected a whole number from 1 to 100000000)"},
    {Only::Global, "--screenshot a.png --at soon", 2,
     "%P: --at: 'soon' is not a time (expected seconds of game time from 0 to 86400, such as 6 or 2.5)"},
    {Only::Global, "--screenshot a.png --at -1", 2,
     "%P: --at: '-1' is not a time (expected seconds of game time from 0 to 86400, such as 6 or 2.5)"},
    {Only::Global, "--screenshot a.png --at nan", 2,
     "%P: --at: 'nan' is not a time (expected seconds of game time from 0 to 86400, such as 6 or 2.5)"},
    {Only::Global, "--at 3", 2, "%P: --at needs --screenshot FILE"},
    {Only::Global, "--windowed --fullscreen", 2, "%P: --fullscreen and --windowed do not go together"},
    {Only::Global, "--headless --fullscreen", 2, "%P: --headless and --fullscreen do not go together"},
    {Only::Global, "--headless", 2,
     "%P: --headless needs an end: --frames N, --screenshot FILE --at SECONDS, --autoplay N, --replay FILE "
     "or "
     "'sandbox --autoplay'"},
    {Only::Global, "--headless --fixed-dt --frames 60 --screenshot a.png --at 2.5", 2,
     "%P: --at 2.5 lies after the last of the 60 frames (1 s at --fixed-dt)"},
    {Only::Global, "sandbox --level 0", 2,
     "%P: --level: '0' is not a level (expected a whole number from 1 to 1000000)"},
    {Only::Global, "--seed -1", 2,
     "%P: --seed: '-1' is not a seed (expected a whole number from 0 to 18446744073709551615)"},
    {Only::Global, "--ads maybe", 2,
     "%P: --ads: 'maybe' is not a choice (expected ok, nofill, fail or slow)"},
    // The game's autoplay, its recording and replays.
    {Only::Global, "--autoplay 0", 2,
     "%P: --autoplay: '0' is not a number of levels (expected a whole number from 1 to 10000)"},
    {Only::Global, "--choices triple", 2, "%P: --choices needs --autoplay N"},
    {Only::Global, "--autoplay 1 --choices both", 2,
     "%P: --choices: 'both' is not a choice (expected plain, triple or alternate)"},
    {Only::Global, "--buy-cones", 2, "%P: --buy-cones needs --autoplay N"},
    {Only::Global, "--open door", 2, "%P: --open: 'door' is not a choice (expected gallery or shop)"},
    {Only::Global, "--autoplay 1 --open shop", 2, "%P: --open and --autoplay do not go together"},
    {Only::Global, "--headless --autoplay 1 --record %T/run.rec", 2, "%P: --record needs --fixed-dt"},
    {Only::Global, "--replay %T/run.rec --seed 4", 2, "%P: --replay and --seed do not go together"},
    {Only::Global, "--headless --replay %T/none.rec", 2,
     "%P: cannot read the recording %T/none.rec (no such file, or not readable)"},
    {Only::Global, "sandbox --autoplay 3", 2, "%P: unexpected word '3'"},
    {Only::Both, "--headless --fixed-dt --autoplay 1 --size 90x195", 0,
     "level 1: flavours Vanilla/Chocolate/Strawberry, targets 90/0/0, poured 146/0/0, match 100%, stars 3, "
     "choice plain, paid 200, money 200, gems 0"},

    // The store tool: reading a folder without a store, absent keys, usage.
    {Only::Both, "store --data-dir %T/none dump", 1, "%P store: no save store in %T/none"},
    {Only::Global, "--data-dir %T/none store get money double", 1, "%P store: no save store in %T/none"},
    {Only::Global, "store --data-dir %T/none exists money", 1, "%P store: no save store in %T/none"},
    {Only::Global, "store --data-dir %T/none delete money", 0, ""},
    {Only::Both, "store --data-dir %T/data get absent int", 1,
     "%P store: get: no value under key 'absent' (expected an int)"},
    {Only::Both, "store --data-dir %T/data exists absent", 1, "false"},
    {Only::Global, "store --data-dir %T/data exists money", 0, "true"},
    {Only::Global, "store --data-dir %T/data get money int", 2,
     "%P store: get: key 'money' holds a double, not an int"},
    {Only::Global, "store --data-dir %T/data set money double lots", 2,
     "%P store: set 'money': 'lots' is not a double (expected a decimal number such as 12.5, 1e-3 or inf)"},
    {Only::Global, "store --headless dump", 2,
     "%P store: --headless is an option of the game and the sandbox, not of the store tool (expected "
     "--data-dir "
     "DIR or --help)"},
    {Only::Global, "store --data-dir %T/data frobnicate", 2,
     "%P store: unknown command 'frobnicate' (expected dump, get, set, delete or exists)"},

    // Each edition's default data folder; --data-dir points either anywhere.
    {Only::Global, "store dump", 1, "softserve store: no save store in %T/xdg/softserve"},
    {Only::Cn, "store dump", 1, "softserve-cn store: no save store in %T/xdg/softserve-cn"},
    {Only::Global, "store dump", 1, "softserve store: no save store in %T/home/.local/share/softserve",
     "-XDG_DATA_HOME HOME=%T/home"},
    {Only::Cn, "store dump", 1, "softserve-cn store: no save store in %T/home/.local/share/softserve-cn",
     "-XDG_DATA_HOME HOME=%T/home"},
    {Only::Both, "--data-dir %T/data store dump", 0, "money\tdouble\t12.5"},

    // Help and version win over everything else.
    {Only::Both, "--version", 0, "%P 0.1.0"},
    {Only::Global, "sandbox --levle --help", 0,
     "%P 0.1.0: Pour soft-serve ice cream to order. Hold one, two or three flavour taps while the"},
};

TEST(CommandLineTable, EachCommandLineEndsWithItsStatusAndFirstLine) {
    const testing_support::TempDir temp;
    fs::permissions(temp.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    platform::SqliteSaveStore::open(temp.path() / "store")->save("money", 12.5);

    std::vector<Launch> runs;
    for (const Row& row : rows)
        for (const Only edition : {Only::Global, Only::Cn})
            if (row.edition == Only::Both || row.edition == edition)
                runs.push_back({&row, edition, temp.path() / std::to_string(runs.size())});
    for (Launch& run : runs) {
        makeFolder(run.root, temp.path() / "store");
        run.filesBefore = filesUnder(run.root);
    }
    // A few at a time: each is a program start.
    const size_t together = 4;
    for (size_t first = 0; first < runs.size(); first += together) {
        const size_t last = std::min(first + together, runs.size());
        for (size_t i = first; i < last; ++i)
            start(runs[i]);
        for (size_t i = first; i < last; ++i)
            finish(runs[i]);
    }

    for (const Launch& run : runs) {
        const Row& row = *run.row;
        SCOPED_TRACE(std::string(run.edition == Only::Cn ? "softserve-cn " : "softserve ") + row.args +
                     (row.env.empty() ? "" : "  [" + row.env + "]"));
        if (run.status == 77 && row.plainUser) {
            std::cout << "note: the programs cannot run as a plain user here; not tried: " << row.args
                      << "\n";
            continue;
        }
        EXPECT_EQ(run.status, row.status) << run.errText;
        const std::string& shown = run.errText.empty() ? run.outText : run.errText;
        EXPECT_EQ(firstLineOf(shown), expand(row.firstLine, run.root, run.edition)) << shown;
        // Only a run of the game makes files; a refused command line and the store tool's reads leave
        // every file and folder as it was.
        const auto words = split(row.args);
        if (row.status != 0 || std::find(words.begin(), words.end(), "--headless") == words.end()) {
            EXPECT_EQ(filesUnder(run.root), run.filesBefore);
        }
    }
}

} // namespace
