#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <stdexcept>

#include <CLI/CLI.hpp>

#include "app/HelpText.h"
#include "app/OptionTable.h"
#include "app/OptionValue.h"
#include "edition/Edition.h"

namespace app {
namespace {

using Mode = OptionSpec::Mode;

/// A command line that cannot be run; its message is printed and the exit status is 2.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

CommandLine::Result failure(const std::string& program, const std::string& message) {
    CommandLine::Result r;
    r.exitCode = 2;
    r.err = program + ": " + message + "\nRun '" + program + " --help' for the command line.\n";
    return r;
}

/// The option name of a word: "--size" of "--size=540x1170".
std::string nameOf(const std::string& word) {
    return word.starts_with("--") ? word.substr(0, word.find('=')) : word;
}

bool isOptionName(const std::string& word) {
    return OptionTable::findAny(nameOf(word)) != nullptr;
}

/// Whether the word is an option that takes the next word as its value ("--size", not "--size=...") in
/// the mode (its own row there, else the first row of the name).
bool takesNextWord(const std::string& word, Mode mode) {
    if (word.find('=') != std::string::npos)
        return false;
    const OptionSpec* row = OptionTable::find(word, mode);
    if (!row)
        row = OptionTable::findAny(word);
    return row && !row->isFlag();
}

/// Whether the word takes the next word as its value in every mode that knows it: before the mode word
/// is found, an option that is a flag somewhere ("--autoplay" of the sandbox) leaves the next word be.
bool alwaysTakesNextWord(const std::string& word) {
    if (word.find('=') != std::string::npos)
        return false;
    bool known = false;
    for (const OptionSpec& row : OptionTable::options()) {
        if (row.name != word && (row.shortName.empty() || row.shortName != word))
            continue;
        if (row.isFlag())
            return false;
        known = true;
    }
    return known;
}

/// The optimal string alignment distance: edits, with a swap of two neighbours counted as one ("levle").
size_t distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

std::string withoutDashes(const std::string& word) {
    return word.substr(std::min(word.find_first_not_of('-'), word.size()));
}

/// The candidate nearest to the word (compared without leading dashes): one a few edits away, or the only
/// one the word begins. Empty when none is near enough to be a likely slip.
std::string nearest(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string typed = withoutDashes(word);
    if (typed.empty())
        return {};
    std::string best;
    size_t bestDistance = typed.size() >= 6 ? 3 : 2; // more than this is not a slip
    std::vector<std::string> extending;
    for (const std::string& candidate : candidates) {
        if (candidate == word)
            continue; // "--headless" after "--" is the word itself, not a slip
        const std::string plain = withoutDashes(candidate);
        if (typed.size() >= 3 && plain.starts_with(typed))
            extending.push_back(candidate);
        const size_t d = distance(typed, plain);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    if (best.empty() && extending.size() == 1)
        return extending.front();
    return best;
}

std::vector<std::string> optionNames() {
    std::vector<std::string> names;
    for (const OptionSpec& row : OptionTable::options())
        if (std::find(names.begin(), names.end(), row.name) == names.end())
            names.push_back(row.name);
    return names;
}

std::string didYouMean(const std::string& suggestion) {
    return suggestion.empty() ? "" : " (did you mean " + suggestion + "?)";
}

std::string unknownOption(const std::string& word) {
    return "unknown option " + nameOf(word) + didYouMean(nearest(nameOf(word), optionNames()));
}

/// "softserve sandbox --autoplay": how to give the row in the first of its modes.
std::string exampleOf(const OptionSpec& row, const std::string& program) {
    for (const auto& m : OptionTable::modes())
        if (row.in(m.mode))
            return program + (m.word.empty() ? "" : " " + m.word) + " " + row.synopsis();
    return program + " " + row.synopsis();
}

/// Why a word the parser left over cannot be run: an unknown option, a second mode word, a stray word.
std::string leftOver(const std::string& word, Mode mode, bool isWord) {
    if (word.starts_with("-") && !isWord)
        return unknownOption(word);
    if (const auto* other = OptionTable::modeOfWord(word); other && mode != Mode::Game)
        return "'" + other->word + "' cannot follow '" + OptionTable::mode(mode).word +
               "' (one mode at a time)";
    std::vector<std::string> candidates = optionNames();
    for (const auto& m : OptionTable::modes())
        if (!m.word.empty())
            candidates.push_back(m.word);
    return "unexpected word " + OptionValue::quoted(word) + didYouMean(nearest(word, candidates));
}

/// Finds the mode word: the first "sandbox" or "store" that is not the value of an option before it.
/// Returns its index, or args.size() for the game.
size_t modeWordAt(const std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--")
            break;
        if (OptionTable::modeOfWord(args[i]))
            return i;
        if (alwaysTakesNextWord(args[i]))
            ++i;
    }
    return args.size();
}

/// What the words ask for before they are parsed: help or version (which win over any mistake), or the
/// first mistake CLI11 would not name well: a value option with no value after it, a one-dash word.
struct FirstLook {
    bool help = false;
    bool version = false;
    std::string problem;
};

FirstLook firstLook(const std::vector<std::string>& words, Mode mode) {
    FirstLook look;
    const auto note = [&](std::string problem) {
        if (look.problem.empty())
            look.problem = std::move(problem);
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "--")
            break;
        const OptionSpec* row = OptionTable::findAny(nameOf(w));
        if (row && row->name == "--help")
            look.help = true;
        else if (row && row->name == "--version")
            look.version = true;
        else if (!row && w.starts_with("-") && !w.starts_with("--") && w.size() > 2)
            // "-level" would otherwise be read as a bundle of one-letter options.
            note(unknownOption(w));
        if (row && !row->isFlag() && w == row->name + "=")
            note(row->name + ": the value is empty (expected " + row->synopsis() + ")");
        if (takesNextWord(w, mode)) {
            const OptionSpec* own = OptionTable::find(w, mode);
            if (i + 1 >= words.size() || isOptionName(words[i + 1]))
                note(w + " needs a value: " + (own ? own : row)->synopsis());
            else
                ++i;
        }
    }
    return look;
}

/// The options as CLI11 read them: each row given, first appearance first, with its last value.
struct Parsed {
    std::vector<std::pair<const OptionSpec*, std::string>> given;
    std::vector<std::string> leftOver; ///< words no option took
    bool leftOverIsWord = false;       ///< the first of them came after "--", so it is no option
};

/// Parses the words with CLI11, configured from the table: every name any mode knows is an option (the
/// mode's own row where it has one), so that an option of another mode is recognised and explained.
Parsed parseWithCli11(const std::vector<std::string>& words, Mode mode, const std::string& program) {
    CLI::App cli{"", program};
    cli.set_help_flag();
    cli.allow_extras();
    std::vector<std::pair<const OptionSpec*, CLI::Option*>> options;
    for (const OptionSpec& any : OptionTable::options()) {
        if (OptionTable::findAny(any.name) != &any)
            continue; // a later row of a name already added
        const OptionSpec* row = OptionTable::find(any.name, mode);
        if (!row)
            row = &any;
        const std::string names = row->shortName.empty() ? row->name : row->shortName + "," + row->name;
        options.emplace_back(row, row->isFlag() ? cli.add_flag(names)
                                                : cli.add_option(names)->multi_option_policy(
                                                      CLI::MultiOptionPolicy::TakeLast));
    }
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        cli.parse(reversed);
    } catch (const CLI::ParseError& e) {
        throw Refusal(std::string("cannot read the command line: ") + e.what());
    }
    Parsed parsed;
    for (const std::string& word : cli.remaining()) {
        if (word == "--")
            parsed.leftOverIsWord = parsed.leftOver.empty();
        else
            parsed.leftOver.push_back(word);
    }
    for (const CLI::Option* option : cli.parse_order())
        for (const auto& [row, made] : options)
            if (made == option && std::none_of(parsed.given.begin(), parsed.given.end(),
                                               [&](const auto& g) { return g.first == row; }))
                parsed.given.emplace_back(row, option->results().empty() ? "" : option->results().back());
    return parsed;
}

/// Reads the words of one mode into the options by the table.
void readWords(const std::vector<std::string>& words, Mode mode, const std::string& program, RunOptions& o) {
    const Parsed parsed = parseWithCli11(words, mode, program);
    if (!parsed.leftOver.empty())
        throw Refusal(leftOver(parsed.leftOver.front(), mode, parsed.leftOverIsWord));
    for (const auto& [row, value] : parsed.given)
        if (!row->in(mode))
            throw Refusal(row->name + " is an option of " + OptionTable::modesPhrase(row->modes) +
                          ", not of " + OptionTable::modesPhrase(mode) + " (" + exampleOf(*row, program) +
                          ")");
    std::set<std::string> given;
    for (const auto& [row, value] : parsed.given) {
        if (row->isFlag() && value != "true")
            throw Refusal(row->name + " takes no value (got " + OptionValue::quoted(value) + ")");
        if (!row->isFlag() && value.empty())
            throw Refusal(row->name + ": the value is empty (expected " + row->synopsis() + ")");
        try {
            row->read(o, value);
        } catch (const OptionValue::Refused& e) {
            throw Refusal(row->name + ": " + e.what());
        }
        given.insert(row->name);
    }
    for (const auto& [row, value] : parsed.given) {
        for (const std::string& needed : row->needs)
            if (!given.count(needed))
                throw Refusal(row->name + " needs " + OptionTable::findAny(needed)->synopsis());
        for (const std::string& other : row->excludes)
            if (given.count(other))
                throw Refusal(row->name + " and " + other + " do not go together");
    }
}

/// The number in the fewest digits that read back to it: "2.5", "1".
std::string shortest(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

/// What the options ask for together: an end for a headless run, a screenshot time within the frames.
void checkTogether(const RunOptions& o) {
    if (o.headless && !o.autoplay && !o.autoplayLevels && o.replay.empty() && !o.frames && !o.at)
        throw Refusal("--headless needs an end: --frames N, --screenshot FILE --at SECONDS, --autoplay N, "
                      "--replay FILE or 'sandbox --autoplay'");
    if (o.fixedDt && o.frames && o.at && *o.at > double(*o.frames) * RunOptions::fixedStep + 1e-9)
        throw Refusal("--at " + shortest(*o.at) + " lies after the last of the " + std::to_string(*o.frames) +
                      " frames (" + shortest(double(*o.frames) * RunOptions::fixedStep) +
                      " s at --fixed-dt)");
}

} // namespace

CommandLine::Result CommandLine::parse(const std::vector<std::string>& args, const std::string& program) {
    const size_t at = modeWordAt(args);
    const Mode mode = at < args.size() ? OptionTable::modeOfWord(args[at])->mode : Mode::Game;
    // The store tool reads every word after "store" itself (its own --data-dir, values such as "-0");
    // elsewhere options may stand on either side of the mode word.
    std::vector<std::string> own(args.begin(), args.begin() + std::ptrdiff_t(std::min(at, args.size())));
    std::vector<std::string> rest;
    if (at < args.size())
        rest.assign(args.begin() + std::ptrdiff_t(at) + 1, args.end());
    if (mode != Mode::Store)
        own.insert(own.end(), rest.begin(), rest.end());

    const FirstLook look = firstLook(own, mode);
    Result r;
    if (look.help) {
        r.out = help(program);
        return r;
    }
    if (look.version) {
        r.out = program + " " + edition::Edition::version + "\n";
        return r;
    }
    try {
        if (!look.problem.empty())
            throw Refusal(look.problem);
        RunOptions o;
        readWords(own, mode, program, o);
        switch (mode) {
        case Mode::Store:
            o.command = RunOptions::Command::Store;
            if (!o.dataDir.empty())
                o.storeArgs = {"--data-dir", o.dataDir.string()};
            o.storeArgs.insert(o.storeArgs.end(), rest.begin(), rest.end());
            break;
        case Mode::Sandbox:
            o.command = RunOptions::Command::Sandbox;
            checkTogether(o);
            break;
        default:
            o.command = RunOptions::Command::Game;
            checkTogether(o);
            break;
        }
        r.options = std::move(o);
        return r;
    } catch (const Refusal& e) {
        return failure(program, e.what());
    }
}

std::string CommandLine::help(const std::string& program) {
    std::string text =
        HelpText::paragraph(program + " " + edition::Edition::version + ": " + OptionTable::description) +
        "\n";
    bool first = true;
    for (const auto& m : OptionTable::modes()) {
        text += HelpText::entry(std::string(first ? "usage: " : "       ") + program + " " + m.synopsis,
                                m.help, 0, 44);
        first = false;
    }
    text += "\n" + HelpText::paragraph(OptionTable::optionsNote);
    for (const unsigned group : OptionTable::groups()) {
        text += "\n" + OptionTable::groupHeading(group) + ":\n";
        for (const OptionSpec& row : OptionTable::options()) {
            if (row.modes != group)
                continue;
            std::string about = row.help;
            if (!row.defaultText.empty())
                about += " Default: " + row.defaultText;
            if (row.defaultHere)
                about += "; here " + row.defaultHere();
            if (!row.defaultText.empty())
                about += ".";
            const std::string term =
                row.shortName.empty() ? row.synopsis() : row.shortName + ", " + row.synopsis();
            text += HelpText::entry(term, about, 2, 22);
        }
    }
    text += "\nEnvironment:\n";
    for (const auto& v : OptionTable::environment())
        text += HelpText::entry(v.name, v.help, 2, 22);
    text += "\nExit status:\n";
    for (const auto& e : OptionTable::exitStatuses())
        text += HelpText::entry(std::to_string(e.status), e.meaning, 2, 22);
    return text;
}

} // namespace app
