/*
 * Turns the words of a shell command into one operation on the save store. run() reads the options
 * and the command, checks the arguments, and only then opens the store. For set, the parsed value
 * travels as a closure that parseSet() makes and run() calls on the open store. Failures travel as
 * exceptions: UsageError for bad input, Absent or another exception for the rest, and run() turns
 * them into one escaped line and status 2 or 1. The usage text is built from the tables of forms
 * and exit statuses, so these must be kept in step with what run() does.
 */
#include "app/StoreCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "app/HelpText.h"
#include "app/OptionTable.h"
#include "edition/Edition.h"
#include "platform/DataDir.h"
#include "platform/PngCodec.h"
#include "platform/PngError.h"
#include "platform/SaveStoreError.h"
#include "platform/SqliteSaveStore.h"

namespace app {
namespace {

using platform::SaveStore;
using platform::SaveValueType;

/// A bad argument: the message goes to the error stream and the command exits with status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// What was asked for is not there (a key, or the whole store): the message goes to the error stream and
/// the command exits with status 1, as `git config` does for a missing key.
class Absent : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Adds the quotes only. Control characters inside the text are escaped later, when run() passes
// the whole message through oneLine().
std::string inQuotes(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The whole text must be the number. from_chars skips no blanks and takes no plus sign, so " 5"
// and "+5" are refused, and for "12x" it stops at the x, which the comparison with the end of the
// text catches.
int parseInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow has an error code of its own: 2147483648 is reported as out of range, not as
    // something other than a number.
    if (ec == std::errc::result_out_of_range)
        throw UsageError(inQuotes(text) +
                         " is out of the int range (expected a whole number from -2147483648 to "
                         "2147483647)");
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw UsageError(inQuotes(text) +
                         " is not an int (expected a whole number from -2147483648 to 2147483647)");
    return value;
}

// Works as parseInt() does, with the same demand that nothing is left over. The decimal point is a
// dot in every locale, because from_chars ignores the locale.
double parseDouble(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range)
        throw UsageError(inQuotes(text) +
                         " is out of the double range (expected a decimal number such as 12.5 or "
                         "1e-3 with a magnitude below 1.8e308)");
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        throw UsageError(inQuotes(text) +
                         " is not a double (expected a decimal number such as 12.5, 1e-3 or inf)");
    // from_chars reads "nan" as a valid number, so it gets past the checks above and needs one of
    // its own.
    if (std::isnan(value))
        throw UsageError(inQuotes(text) + " is NaN, which the save store does not keep (expected a number)");
    return value;
}

// The match is exact: "True", "1" and "yes" are refused.
bool parseBool(std::string_view text) {
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    throw UsageError(inQuotes(text) + " is not a bool (expected true or false)");
}

// Drops spaces and tabs at both ends. The result is a view into the caller's characters and is
// valid only as long as they are.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Reads "[0, 3,5]" by stripping the brackets and cutting at each comma: the items "0", " 3" and
// "5" are trimmed and parsed into 0, 3 and 5.
std::vector<int> parseIntList(std::string_view text) {
    std::string_view inner = trim(text);
    // Brackets come as a pair or not at all, so "[1,2" and "1,2]" are both refused.
    if (inner.starts_with('[') != inner.ends_with(']'))
        throw UsageError(inQuotes(text) +
                         " is not an intlist (expected whole numbers separated by commas, such "
                         "as [0,3,5])");
    // Both brackets are known to be there, so the text has at least two characters and the
    // subtraction cannot wrap around.
    if (inner.starts_with('['))
        inner = trim(inner.substr(1, inner.size() - 2));
    std::vector<int> values;
    // An empty text and "[]" are both the empty list. This has to be settled before the loop,
    // which would take the empty text for a malformed first item.
    if (inner.empty())
        return values;
    size_t index = 0;
    while (true) {
        const size_t comma = inner.find(',');
        // Without a further comma, find() gives npos and substr() takes all that is left as the
        // last item.
        const std::string_view item = trim(inner.substr(0, comma));
        try {
            values.push_back(parseInt(item));
        } catch (const UsageError& e) {
            // Rethrown with the item's position counted from 1, so "1,x" names item 2.
            throw UsageError("item " + std::to_string(index + 1) + " of the intlist " + inQuotes(text) +
                             ": " + e.what());
        }
        if (comma == std::string_view::npos)
            break;
        // After a trailing comma nothing is left, but the loop still runs once more: "1," fails at
        // its empty item 2 instead of passing as a list of one.
        inner.remove_prefix(comma + 1);
        ++index;
    }
    return values;
}

// to_chars without a precision writes the shortest text that reads back to the same double, at
// most 24 characters, so the buffer is ample. It writes no terminating zero, hence the explicit
// end.
std::string formatDouble(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// Writes no blanks: 0, 3 and 5 become "[0,3,5]" and an empty list "[]", both of which
// parseIntList() reads back.
std::string formatIntList(const std::vector<int>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text + "]";
}

/// The length of the well-formed UTF-8 sequence at the start of the text (shortest form, no surrogates, at
/// most U+10FFFF); 0 when the first byte does not begin one.
size_t utf8SequenceLength(std::string_view text) {
    // char may be signed, which would make bytes from 0x80 up negative and break the range
    // comparisons below.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    // The first byte is read without a size check, so the text must not be empty; the loop in
    // escapeControls() sees to that.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf; // range of the second byte
    // Bytes 0x80 to 0xbf only continue a sequence, and 0xc0 and 0xc1 could only begin an overlong
    // form, so valid leads start at 0xc2.
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // After 0xe0 a second byte below 0xa0 would be an overlong form.
        low = lead == 0xe0 ? 0xa0 : 0x80;
        // After 0xed a second byte above 0x9f would encode a surrogate, U+D800 to U+DFFF.
        high = lead == 0xed ? 0x9f : 0xbf;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // After 0xf0 a second byte below 0x90 would be an overlong form.
        low = lead == 0xf0 ? 0x90 : 0x80;
        // After 0xf4 a second byte above 0x8f would lie beyond U+10FFFF.
        high = lead == 0xf4 ? 0x8f : 0xbf;
    } else
        return 0;
    // The size is compared first, so a sequence cut off at the end of the text is refused before
    // its missing bytes are read.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    return length;
}

// Writes each byte as four characters, so the two bytes of U+0085 become \xc2\x85.
void appendHex(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        char hex[8];
        // The cast keeps a negative char from being widened to a full int, which would print as
        // ffffffc2 instead of c2.
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
        out += hex;
    }
}

/// Escapes line breaks, tabs, other control characters (C0, DEL and the C1 range U+0080 to U+009F, which
/// terminals take for commands) and bytes that are not well-formed UTF-8 (and, with `backslashes`, the
/// backslash itself) so that a text stays on one line and prints as it is stored.
std::string escapeControls(std::string_view text, bool backslashes) {
    std::string out;
    // Each round handles one character or one bad byte and removes it from the front, so length
    // must be at least 1 at the end of the round.
    while (!text.empty()) {
        const char c = text.front();
        const auto byte = static_cast<unsigned char>(c);
        size_t length = 1;
        if (c == '\\' && backslashes)
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (byte < 0x20 || byte == 0x7f)
            appendHex(out, text.substr(0, 1));
        else if (byte < 0x80)
            out += c;
        else if ((length = utf8SequenceLength(text)) == 0) {
            // The failed test left length at 0, which would keep the loop on the spot. Skipping a
            // single byte lets the next one be judged afresh: the bytes e2 28 a1 come out as
            // \xe2(\xa1.
            length = 1;
            appendHex(out, text.substr(0, 1));
        } else if (byte == 0xc2 && static_cast<unsigned char>(text[1]) < 0xa0)
            appendHex(out, text.substr(0, 2)); // U+0080 to U+009F
        else
            out += text.substr(0, length);
        text.remove_prefix(length);
    }
    return out;
}

/// A text made safe for one dump line; backslashes are escaped too, so the line reads back unambiguously.
std::string escaped(std::string_view text) {
    return escapeControls(text, true);
}

/// "png WxH" for a picture, or what is wrong with it: a damaged picture is shown, not an error of the dump.
std::string pictureSize(const platform::SqliteSaveStore& store, const std::string& key) {
    try {
        const auto size = platform::PngCodec::peekSize(store.loadPngBytes(key));
        return "png " + std::to_string(size.width) + "x" + std::to_string(size.height);
    } catch (const platform::PngError& e) {
        return std::string("unreadable png (") + e.what() + ")";
    } catch (const platform::SaveStoreError& e) {
        // Only damage becomes part of the output. Any other failure of the store is passed on and
        // ends the command with status 1.
        if (e.kind() != platform::SaveStoreError::Kind::Damaged)
            throw;
        return std::string("damaged picture (") + e.what() + ")";
    }
}

/// The value under the key as `get` and `dump` print it (texts unescaped).
std::string formatValue(const platform::SqliteSaveStore& store, const std::string& key, SaveValueType type) {
    // The type has to be the one stored under the key: dump() takes it from typeOf(), and get()
    // compares it with typeOf() before calling.
    switch (type) {
    case SaveValueType::String:
        return store.loadString(key);
    case SaveValueType::Int:
        return std::to_string(store.loadInt(key));
    case SaveValueType::Double:
        return formatDouble(store.loadDouble(key));
    case SaveValueType::Bool:
        return store.loadBool(key) ? "true" : "false";
    case SaveValueType::IntList:
        return formatIntList(store.loadIntList(key));
    case SaveValueType::Image:
        return pictureSize(store, key);
    }
    return {};
}

// Goes by the first letter, so the result is "an int" or "an image" but "a string".
std::string withArticle(SaveValueType type) {
    const std::string_view name = platform::saveValueTypeName(type);
    return (name.starts_with('i') ? "an " : "a ") + std::string(name);
}

// Turns an unknown type name into a usage error, so the callers need not handle an empty result.
SaveValueType parseType(std::string_view text) {
    if (const auto type = platform::parseSaveValueType(text))
        return *type;
    throw UsageError("unknown type " + inQuotes(text) +
                     " (expected string, int, double, bool, intlist or image)");
}

// The words do not include the command itself, and both bounds are allowed counts. With bounds 2
// and 3, one word ends in "got 1 argument".
void expectCount(const std::string& command, const std::vector<std::string>& words, size_t least, size_t most,
                 const char* form) {
    const size_t count = words.size();
    if (count < least || count > most)
        throw UsageError(command + ": expected " + form + ", got " + std::to_string(count) + " argument" +
                         (count == 1 ? "" : "s"));
}

void checkKey(const std::string& command, const std::string& key) {
    if (key.empty())
        throw UsageError(command +
                         ": the key is empty (expected a key such as money or galleryData_0?tag=coneID)");
}

// Holds the rule in both directions: a picture needs a key ending in .png, and such a key takes
// nothing but a picture. The comparison is of two truth values, so it fails exactly when one side
// holds without the other.
void checkKeyForType(const std::string& command, const std::string& key, SaveValueType type) {
    checkKey(command, key);
    if (SaveStore::isImageKey(key) != (type == SaveValueType::Image))
        throw UsageError(command + ": key " + inQuotes(key) +
                         (type == SaveValueType::Image
                              ? " does not end in .png (pictures go under keys ending in "
                                ".png)"
                              : " ends in .png, which holds pictures only (expected type "
                                "image)"));
}

int dump(const platform::SqliteSaveStore& store, std::ostream& out) {
    for (const std::string& key : store.keys()) {
        const auto type = store.typeOf(key);
        // A listed key for which typeOf() finds no type is left out instead of failing the whole
        // dump.
        if (!type)
            continue;
        // Tabs and line breaks inside key and value are escaped, so the two tabs written here are
        // the only ones on the line and split it into three fields.
        out << escaped(key) << '\t' << platform::saveValueTypeName(*type) << '\t'
            << escaped(formatValue(store, key, *type)) << '\n';
    }
    return 0;
}

// Relies on run() having checked the words: there are two or three, and a third comes only with
// type image.
int get(const platform::SqliteSaveStore& store, const std::vector<std::string>& words, SaveValueType type,
        std::ostream& out) {
    const std::string& key = words[0];
    const auto stored = store.typeOf(key);
    // A missing key is not a usage error and ends with status 1, while a key of another type,
    // tested next, ends with status 2.
    if (!stored)
        throw Absent("get: no value under key " + inQuotes(key) + " (expected " + withArticle(type) + ")");
    if (*stored != type)
        throw UsageError("get: key " + inQuotes(key) + " holds " + withArticle(*stored) + ", not " +
                         withArticle(type));
    if (words.size() == 3) {
        // The picture is loaded before the file is opened, because opening empties the file: if
        // loading fails, an existing file keeps its content.
        const std::vector<uint8_t> png = store.loadPngBytes(key);
        std::ofstream file(words[2], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        // Closing flushes what is still buffered, so the single test below catches a failed open,
        // a failed write and a disk that filled up at the end.
        file.close();
        if (!file)
            throw std::runtime_error("get: cannot write " + words[2]);
        return 0;
    }
    out << formatValue(store, key, type) << '\n';
    return 0;
}

using Save = std::function<void(platform::SqliteSaveStore&)>;

/// Parses the value of `set KEY TYPE VALUE` (reading the picture file for images) into the save to run once
/// the store is open.
Save parseSet(const std::string& key, SaveValueType type, const std::string& value) {
    // The key is checked against the type before the value is looked at, so a picture file is not
    // read for a key that cannot hold it.
    checkKeyForType("set", key, type);
    // Runs a parser on the value at once and puts the key in front of its complaint, as in "set
    // 'money': 'abc' is not an int".
    auto parsed = [&](auto parse) {
        try {
            return parse(value);
        } catch (const UsageError& e) {
            throw UsageError("set " + inQuotes(key) + ": " + e.what());
        }
    };
    switch (type) {
    case SaveValueType::String:
        // The closures capture key and value by copy, because they run after this function has
        // returned.
        return [key, value](platform::SqliteSaveStore& store) { store.save(key, value); };
    case SaveValueType::Int:
        // The parser runs while the closure is being made, not when it is called, so a malformed
        // value throws here, before the store is opened.
        return [key, v = parsed(parseInt)](platform::SqliteSaveStore& store) { store.save(key, v); };
    case SaveValueType::Double:
        return [key, v = parsed(parseDouble)](platform::SqliteSaveStore& store) { store.save(key, v); };
    case SaveValueType::Bool:
        return [key, v = parsed(parseBool)](platform::SqliteSaveStore& store) { store.save(key, v); };
    case SaveValueType::IntList:
        return
            [key, v = parsed(parseIntList)](platform::SqliteSaveStore& store) { store.saveIntList(key, v); };
    case SaveValueType::Image: {
        // The file is decoded whole to check it, and stored as it is.
        std::vector<uint8_t> png;
        try {
            png = platform::PngCodec::readBytes(value);
            platform::PngCodec::decode(png);
        } catch (const platform::PngError& e) {
            // A file that fails to read or decode with a PngError counts as a bad argument, so it
            // ends with status 2.
            throw UsageError("set " + inQuotes(key) + ": PNG file " + value + ": " + e.what() +
                             " (expected a PNG file)");
        }
        return [key, png = std::move(png)](platform::SqliteSaveStore& store) { store.savePng(key, png); };
    }
    }
    // Reached only by a type that none of the cases names.
    throw UsageError("set: unknown type");
}

/// A message made safe for one line of the error stream: line breaks and other control bytes are escaped
/// (keys and paths may hold them, and SQLite's check reports span several lines).
std::string oneLine(std::string_view message) {
    // Backslashes stay single here, unlike in escaped(), so a path that contains them prints as it
    // was typed.
    return escapeControls(message, false);
}

} // namespace

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<StoreCommand::Form>& StoreCommand::forms() {
    static const std::vector<Form> all = {
        {"dump", "print every key, sorted: key<TAB>type<TAB>value"},
        {"get KEY TYPE", "print the value of KEY"},
        {"get KEY image FILE.png", "write the picture under KEY to FILE.png"},
        {"set KEY TYPE VALUE", "save VALUE under KEY (for image, VALUE is a PNG file)"},
        {"delete KEY", "delete KEY (a record name deletes all its tagged values)"},
        {"exists KEY", "print true or false"},
    };
    return all;
}

// Only a description: the numbers are returned as literals in run(), so a change there has to be
// made here too.
const std::vector<StoreCommand::ExitStatus>& StoreCommand::exitStatuses() {
    static const std::vector<ExitStatus> all = {
        {0, "found or done (exists: the key is there; delete: the key is gone, also when it never was)"},
        {1, "absent: get or exists of a key that is not there, or no save store in the folder (dump, get and "
            "exists never create one); also every other failure, named on one line: the store cannot be "
            "opened or written, the game keeps it locked, a damaged picture"},
        {2, "usage: bad arguments, a malformed value, a TYPE other than the one stored under KEY, a picture "
            "file that is not a PNG"},
    };
    return all;
}

std::string StoreCommand::usage() {
    const std::string program = edition::Edition::programName();
    std::string text = "usage: " + program + " store [--data-dir DIR] COMMAND\ncommands:\n";
    // Each row of forms() becomes one entry, so a form added to the table shows up in the help
    // without a change here.
    for (const Form& f : forms())
        text += HelpText::entry(f.form, f.help, 2, 28);
    text +=
        HelpText::paragraph("TYPE is string, int, double, bool, intlist (such as [0,3,5]) or image. Without "
                            "--data-dir the store is in " +
                            platform::DataDir::defaultDescription() + ".");
    text += "exit status:\n";
    for (const ExitStatus& e : exitStatuses())
        text += HelpText::entry(std::to_string(e.status), e.meaning, 2, 5);
    return text;
}

int StoreCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return run(args, out, err, Options{});
}

// Exceptions derived from std::exception do not leave this function; they become a line on err and
// a status. Results go to out only, so a script can read them apart from the messages.
int StoreCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      const Options& options) {
    const std::string prefix = std::string(edition::Edition::programName()) + " store: ";
    try {
        std::optional<std::string> dataDir;
        size_t at = 0;
        // Options end at the first word without a leading dash, and later words are not examined
        // as options. In "set money int -5" the -5 therefore arrives as the value.
        for (; at < args.size() && args[at].starts_with("-"); ++at) {
            const std::string& option = args[at];
            // Help is answered as soon as it is met: a bad option before it still fails, but
            // whatever follows is not looked at.
            if (option == "--help" || option == "-h") {
                out << usage();
                return 0;
            }
            if (option == "--data-dir") {
                if (at + 1 >= args.size() || args[at + 1].empty())
                    throw UsageError("--data-dir: expected a folder after it");
                // Steps over the folder as well, and the loop's own increment then moves past it.
                // When the option is repeated, the last folder counts.
                dataDir = args[++at];
            } else if (option.starts_with("--data-dir=")) {
                dataDir = option.substr(std::string_view("--data-dir=").size());
                if (dataDir->empty())
                    throw UsageError("--data-dir: expected a folder after the =");
            } else if (const OptionSpec* row = OptionTable::findAny(option.substr(0, option.find('=')))) {
                // An option found in the table belongs to another mode of the program, so the
                // message names that mode instead of calling the option unknown. The lookup uses
                // the part before any equals sign.
                throw UsageError(row->name + " is an option of " + OptionTable::modesPhrase(row->modes) +
                                 ", not of the store tool (expected --data-dir DIR or --help)");
            } else {
                throw UsageError("unknown option " + inQuotes(option) +
                                 " (expected --data-dir DIR or --help)");
            }
        }
        if (at >= args.size())
            throw UsageError("expected a command: dump, get, set, delete or exists (see --help)");
        const std::string command = args[at];
        // What follows the command, so words[0] is the key for every command that takes one.
        const std::vector<std::string> words(args.begin() + std::ptrdiff_t(at) + 1, args.end());
        if (command == "help") {
            out << usage();
            return 0;
        }
        if (command != "dump" && command != "get" && command != "set" && command != "delete" &&
            command != "exists")
            throw UsageError("unknown command " + inQuotes(command) +
                             " (expected dump, get, set, delete or exists)");
        // Every argument, values and picture files included, is checked before the store is opened, so a
        // typing mistake never creates a data folder or touches the store.
        std::optional<SaveValueType> type;
        // Filled only for set, as type is only for get; each is used further down under the same
        // command, so neither is used empty.
        Save save;
        if (command == "dump") {
            expectCount(command, words, 0, 0, "no arguments");
        } else if (command == "get") {
            expectCount(command, words, 2, 3, "get KEY TYPE, or get KEY image FILE.png");
            type = parseType(words[1]);
            if (words.size() == 3 && *type != SaveValueType::Image)
                throw UsageError("get: a file argument " + inQuotes(words[2]) +
                                 " is only taken with type image");
        } else if (command == "set") {
            expectCount(command, words, 3, 3, "set KEY TYPE VALUE");
            // The type name is settled first, since it decides how the key is checked and the
            // value parsed.
            save = parseSet(words[0], parseType(words[1]), words[2]);
        } else {
            expectCount(command, words, 1, 1, (command + " KEY").c_str());
        }
        // dump has no words, so words[0] must not be read for it. For the others the counts
        // checked above guarantee that it exists.
        if (command != "dump")
            checkKey(command, words[0]);

        std::filesystem::path folder;
        try {
            // Without --data-dir the empty text asks for the default folder. A folder that cannot
            // be resolved counts as a bad argument and ends with status 2.
            folder = platform::DataDir::resolve(dataDir.value_or(std::string()));
        } catch (const std::exception& e) {
            throw UsageError(e.what());
        }
        // Only `set` brings a store into being; the others leave a folder without one as it is.
        platform::SqliteSaveStore::Options open{options.lockTimeout};
        open.createIfMissing = command == "set";
        std::unique_ptr<platform::SqliteSaveStore> store;
        try {
            store = platform::SqliteSaveStore::open(folder, open);
        } catch (const platform::SaveStoreError& e) {
            // A missing store already satisfies delete, so it succeeds. For the reading commands
            // the same error goes on to the general handler and ends with status 1.
            if (e.kind() == platform::SaveStoreError::Kind::Missing && command == "delete")
                return 0; // nothing there to delete
            throw;
        }

        if (command == "dump")
            return dump(*store, out);
        if (command == "get")
            return get(*store, words, *type, out);
        if (command == "set") {
            // Everything that could be wrong with the value was found while the closure was made,
            // so what fails here is the store.
            save(*store);
            return 0;
        }
        if (command == "delete") {
            // Nothing is reported about whether the key was there: deleting an absent key also
            // gives status 0.
            store->deleteKey(words[0]);
            return 0;
        }
        // The answer is given twice, as text and as status. An absent key prints false and returns
        // 1 without a message on err, whereas get reports it there.
        const bool there = store->exists(words[0]);
        out << (there ? "true" : "false") << '\n';
        return there ? 0 : 1;
    } catch (const UsageError& e) {
        // This handler has to stand before the general one: UsageError is itself a std::exception,
        // and in the other order bad arguments would end with status 1.
        err << prefix << oneLine(e.what()) << '\n';
        return 2;
    } catch (const std::exception& e) {
        // Absent keys and stores, and every failure of the store itself.
        err << prefix << oneLine(e.what()) << '\n';
        return 1;
    }
}

} // namespace app
