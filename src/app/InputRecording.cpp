/*
 * Saves a run's starting values and input events as lines of text and reads them back with strict
 * checks. Writing and reading share the two name tables and handle the header lines in the same
 * fixed order, so a change to the format has to be made on both sides. Each line read is split
 * into words by a LineReader, which turns a missing, malformed or surplus word into an Error with
 * the file name and line number. Reading also makes sure that frames never go backwards, and the
 * lookup of one frame's events relies on that order.
 */
#include "app/InputRecording.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace app {
namespace {

using render::Event;
using T = Event::Type;
using K = Event::Key;

// Pairs an event type with its word in the file.
struct TypeName {
    T type;
    const char* name;
};
// Searched by type when writing and by name when reading. The words are part of the file format:
// renaming one makes existing recordings unreadable, and a type without a row is written with an
// empty name, which does not read back.
constexpr TypeName kTypes[] = {
    {T::FingerDown, "finger-down"},
    {T::FingerUp, "finger-up"},
    {T::FingerMove, "finger-move"},
    {T::MouseDown, "mouse-down"},
    {T::MouseUp, "mouse-up"},
    {T::MouseMove, "mouse-move"},
    {T::MouseWheel, "wheel"},
    {T::KeyDown, "key-down"},
    {T::KeyUp, "key-up"},
    {T::FocusLost, "focus-lost"},
    {T::FocusGained, "focus-gained"},
    {T::Resized, "resized"},
    {T::Quit, "quit"},
};
struct KeyName {
    K key;
    const char* name;
};
// A key without a row here is written as "other", so it comes back as K::Other rather than as
// itself.
constexpr KeyName kKeys[] = {{K::Num1, "1"},      {K::Num2, "2"},     {K::Num3, "3"},  {K::Escape, "escape"},
                             {K::F2, "f2"},       {K::F3, "f3"},      {K::F11, "f11"}, {K::Enter, "enter"},
                             {K::Space, "space"}, {K::Other, "other"}};

/// A float that reads back to exactly itself.
std::string exact(float v) {
    // Without a precision, to_chars gives the shortest text that restores the same float, whatever
    // the locale: 0.1f becomes "0.1". It adds no terminating zero, so the string is built from the
    // end pointer.
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, v);
    return std::string(text, r.ptr);
}

// Gives the part of an event line after the frame number. readEvent takes the same fields in the
// same order, so the two must change together.
std::string eventText(const Event& e) {
    std::string name;
    for (const auto& t : kTypes)
        if (t.type == e.type)
            name = t.name;
    std::string key = "other";
    for (const auto& k : kKeys)
        if (k.key == e.key)
            key = k.name;
    switch (e.type) {
    case T::FingerDown:
    case T::FingerUp:
    case T::FingerMove:
        return name + " " + std::to_string(e.fingerId) + " " + exact(e.x) + " " + exact(e.y);
    case T::MouseDown:
    case T::MouseUp:
        return name + " " + std::to_string(e.button) + " " + exact(e.x) + " " + exact(e.y);
    case T::MouseMove:
        return name + " " + exact(e.x) + " " + exact(e.y);
    case T::MouseWheel:
        return name + " " + exact(e.x) + " " + exact(e.y) + " " + exact(e.wheel);
    case T::KeyDown:
        // Alt+Enter held long enough to repeat becomes "key-down enter alt repeat"; the flags
        // appear only when set.
        return name + " " + key + (e.alt ? " alt" : "") + (e.repeat ? " repeat" : "");
    case T::KeyUp:
        return name + " " + key;
    case T::Resized:
        return name + " " + std::to_string(e.width) + " " + std::to_string(e.height);
    // These events carry no fields, so the name alone is the whole text.
    case T::FocusLost:
    case T::FocusGained:
    case T::Quit:
        break;
    }
    return name;
}

/// Reads the words of one line, failing with the file, the line and what was expected.
class LineReader {
public:
    // The text is split and copied here, so a reader stays valid after the next line overwrites
    // the caller's buffer.
    LineReader(const std::string& file, int line, const std::string& text)
        : _file(file), _line(line), _words(split(text)) {}

    [[noreturn]] void fail(const std::string& expected) const {
        // The message reads like "run.txt:7: expected a finger id".
        throw InputRecording::Error(_file + ":" + std::to_string(_line) + ": expected " + expected);
    }
    size_t size() const { return _words.size(); }
    // Also the check for a line that is too short: asking for a word past the end fails with what
    // was expected there. The reference returned lives as long as the reader.
    const std::string& word(size_t i, const std::string& expected) const {
        if (i >= _words.size())
            fail(expected);
        return _words[i];
    }
    template <class N>
    N number(size_t i, const std::string& expected) const {
        const std::string& w = word(i, expected);
        N value{};
        // The number must fill the whole word: "12x" stops early and fails, as do a leading plus
        // sign and a value too large for N. A minus sign fails for unsigned types such as the
        // seed.
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
        if (ec != std::errc() || end != w.data() + w.size())
            fail(expected + ", not '" + w + "'");
        return value;
    }
    void endsAt(size_t n, const std::string& what) const {
        if (_words.size() != n)
            fail(what + " and nothing more on the line");
    }

private:
    // Splitting at any whitespace makes repeated spaces and a trailing carriage return harmless,
    // and an empty line gives no words.
    static std::vector<std::string> split(const std::string& text) {
        std::vector<std::string> words;
        std::istringstream in(text);
        for (std::string w; in >> w;)
            words.push_back(w);
        return words;
    }
    std::string _file;
    int _line;
    std::vector<std::string> _words;
};

// Word 0 is the frame number, which the caller reads, so the event's name is word 1 and its fields
// start at 2.
Event readEvent(const LineReader& r) {
    Event e;
    const std::string& name = r.word(1, "an event after the frame number");
    // Kept apart because the type field by itself would not show whether a name matched.
    bool known = false;
    for (const auto& t : kTypes)
        if (name == t.name) {
            e.type = t.type;
            known = true;
        }
    if (!known)
        r.fail("an event (finger-down, finger-up, finger-move, mouse-down, mouse-up, mouse-move, wheel, "
               "key-down, key-up, focus-lost, focus-gained, resized or quit), not '" +
               name + "'");
    const std::string keys = "a key (1, 2, 3, escape, f2, f3, f11, enter, space or other)";
    // Needs no return after the failure, because fail() is marked noreturn and throws.
    const auto key = [&](size_t i) {
        const std::string& w = r.word(i, keys);
        for (const auto& k : kKeys)
            if (w == k.name)
                return k.key;
        r.fail(keys + ", not '" + w + "'");
    };
    switch (e.type) {
    case T::FingerDown:
    case T::FingerUp:
    case T::FingerMove:
        e.fingerId = r.number<int64_t>(2, "a finger id");
        e.x = r.number<float>(3, "an x position");
        e.y = r.number<float>(4, "a y position");
        r.endsAt(5, name + " ID X Y");
        break;
    case T::MouseDown:
    case T::MouseUp:
        e.button = r.number<int>(2, "a mouse button");
        e.x = r.number<float>(3, "an x position");
        e.y = r.number<float>(4, "a y position");
        r.endsAt(5, name + " BUTTON X Y");
        break;
    case T::MouseMove:
        e.x = r.number<float>(2, "an x position");
        e.y = r.number<float>(3, "a y position");
        r.endsAt(4, name + " X Y");
        break;
    case T::MouseWheel:
        e.x = r.number<float>(2, "an x position");
        e.y = r.number<float>(3, "a y position");
        e.wheel = r.number<float>(4, "wheel notches");
        r.endsAt(5, name + " X Y NOTCHES");
        break;
    case T::KeyDown:
        e.key = key(2);
        // The number of words varies here, so endsAt() cannot be used; instead every extra word
        // must be a known flag. The flags may come in either order.
        for (size_t i = 3; i < r.size(); ++i) {
            const std::string& w = r.word(i, "");
            if (w == "alt")
                e.alt = true;
            else if (w == "repeat")
                e.repeat = true;
            else
                r.fail("'alt' or 'repeat' after the key, not '" + w + "'");
        }
        break;
    case T::KeyUp:
        e.key = key(2);
        r.endsAt(3, name + " KEY");
        break;
    case T::Resized:
        e.width = r.number<int>(2, "a width");
        e.height = r.number<int>(3, "a height");
        r.endsAt(4, name + " W H");
        break;
    case T::FocusLost:
    case T::FocusGained:
    case T::Quit:
        r.endsAt(2, name);
        break;
    }
    return e;
}

} // namespace

// The header order is fixed, since read() expects exactly these lines one after another. The
// edition and ads values must each be a single word from the lists checked there, or the file is
// refused on reading.
void InputRecording::write(std::ostream& out) const {
    out << magic << " " << version << "\n";
    out << "edition " << edition << "\n";
    out << "seed " << seed << "\n";
    out << "screen " << width << "x" << height << "\n";
    out << "ads " << ads << "\n";
    // Zero or less is written as "saved", which reads back as 0.
    out << "level " << (level > 0 ? std::to_string(level) : std::string("saved")) << "\n";
    for (const Entry& e : entries)
        out << e.frame << " " << eventText(e.event) << "\n";
    // Reading demands that this count be greater than the frame of the last entry.
    out << "end " << frames << "\n";
}

void InputRecording::write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::trunc);
    if (out)
        write(out);
    // Flushing before the test brings out errors still hidden in the buffer, such as a full disk;
    // left to the destructor they would pass silently. A file that failed to open skips the
    // writing and is reported by the same test.
    out.flush();
    if (!out)
        throw Error("cannot write the recording " + file.string());
}

InputRecording InputRecording::read(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw Error("cannot read the recording " + file.string() + " (no such file, or not readable)");
    return read(in, file.string());
}

InputRecording InputRecording::read(std::istream& in, const std::string& name) {
    InputRecording rec;
    std::string text;
    int line = 0;
    // Each call replaces text and moves the line counter on, so lines are taken strictly in order.
    // If the file ends, the counter has not moved yet, and the message names the line that should
    // have followed.
    const auto next = [&](const std::string& expected) {
        if (!std::getline(in, text))
            throw Error(name + ":" + std::to_string(line + 1) + ": expected " + expected +
                        ", but the file ends");
        ++line;
        return LineReader(name, line, text);
    };
    {
        const LineReader r = next(std::string(magic) + " " + std::to_string(version));
        // The first word is checked before the version, so a file of another kind and a recording
        // in another format version get different messages.
        if (r.size() != 2 || r.word(0, "") != magic)
            r.fail(std::string("'") + magic + " " + std::to_string(version) + "' (a recording of --record)");
        if (r.number<int>(1, "a format version") != version)
            r.fail("format version " + std::to_string(version) + ", not " + r.word(1, ""));
    }
    // Takes the next header line and requires this key and exactly one value. Swapped lines
    // therefore fail, and so does "seed 3 4".
    const auto field = [&](const char* key, const std::string& expected) {
        const LineReader r = next(std::string(key) + " " + expected);
        if (r.word(0, std::string(key) + " " + expected) != key)
            r.fail(std::string("'") + key + " " + expected + "', not '" + r.word(0, "") + "'");
        r.endsAt(2, std::string(key) + " " + expected);
        return r;
    };
    {
        const LineReader r = field("edition", "global|cn");
        rec.edition = r.word(1, "");
        if (rec.edition != "global" && rec.edition != "cn")
            r.fail("edition global or cn, not '" + rec.edition + "'");
    }
    rec.seed = field("seed", "N").number<uint64_t>(1, "a seed (a whole number)");
    {
        // Starts with one word such as "540x1170", which is cut at the first x and read again as
        // two numbers.
        const LineReader r = field("screen", "WxH");
        const std::string& w = r.word(1, "");
        const auto x = w.find('x');
        if (x == std::string::npos)
            r.fail("a screen size WIDTHxHEIGHT, not '" + w + "'");
        // Uses the same line number, so errors in either half point at the screen line. "540x"
        // fails for want of a height, and "540x1170x2" because "1170x2" is not a number.
        const LineReader parts(name, line, w.substr(0, x) + " " + w.substr(x + 1));
        rec.width = parts.number<int>(0, "a screen width");
        rec.height = parts.number<int>(1, "a screen height");
        // Both limits are allowed values: 16 and 16384 pass, 15 and 16385 do not.
        if (rec.width < 16 || rec.height < 16 || rec.width > 16384 || rec.height > 16384)
            r.fail("a screen size of 16 to 16384 pixels a side, not '" + w + "'");
    }
    {
        const LineReader r = field("ads", "ok|nofill|fail|slow|settings");
        rec.ads = r.word(1, "");
        if (rec.ads != "ok" && rec.ads != "nofill" && rec.ads != "fail" && rec.ads != "slow" &&
            rec.ads != "settings")
            r.fail("ads ok, nofill, fail, slow or settings, not '" + rec.ads + "'");
    }
    {
        const LineReader r = field("level", "N|saved");
        // For "saved" the level keeps its default of 0. A written 0 is refused, since that value
        // already means the saved level.
        if (r.word(1, "") != "saved") {
            rec.level = r.number<int>(1, "a level number or 'saved'");
            if (rec.level < 1)
                r.fail("a level from 1, or 'saved'");
        }
    }
    for (;;) {
        const LineReader r = next("an event line or 'end FRAMES'");
        // Blank lines are refused between events, though they are accepted after the end line.
        if (r.size() == 0)
            r.fail("an event line or 'end FRAMES', not an empty line");
        if (r.word(0, "") == "end") {
            rec.frames = r.number<int64_t>(1, "the number of frames after 'end'");
            r.endsAt(2, "end FRAMES");
            // Frames count from 0, so an event in frame 41 needs an end of at least 42. With no
            // events the bound is -1, and "end 0" is accepted.
            const int64_t last = rec.entries.empty() ? -1 : rec.entries.back().frame;
            if (rec.frames <= last)
                r.fail("more than " + std::to_string(last) + " frames (the last event's frame)");
            break;
        }
        Entry entry;
        entry.frame = r.number<int64_t>(0, "a frame number");
        // An equal frame number is fine, as several events can fall in one frame and keep their
        // file order. A smaller one would break the sorting eventsOf() depends on.
        if (entry.frame < 0 || (!rec.entries.empty() && entry.frame < rec.entries.back().frame))
            r.fail("a frame number from " +
                   std::to_string(rec.entries.empty() ? 0 : rec.entries.back().frame) +
                   " on (frames only go forward)");
        entry.event = readEvent(r);
        rec.entries.push_back(entry);
    }
    // Reads on to the end of the file, so text left behind by a bad join or edit is reported
    // instead of being ignored.
    while (std::getline(in, text)) {
        ++line;
        if (text.find_first_not_of(" \t\r") != std::string::npos)
            throw Error(name + ":" + std::to_string(line) + ": expected nothing after 'end'");
    }
    return rec;
}

std::vector<render::Event> InputRecording::eventsOf(int64_t frame) const {
    std::vector<render::Event> out;
    // The binary search finds the first entry at or after the frame, and is only correct while
    // entries are sorted; code that fills the list itself must append in frame order. With entries
    // at frames 3, 3 and 7, asking for 3 gives two events, while asking for 5 lands on 7 and gives
    // none.
    auto it = std::lower_bound(entries.begin(), entries.end(), frame,
                               [](const Entry& e, int64_t f) { return e.frame < f; });
    for (; it != entries.end() && it->frame == frame; ++it)
        out.push_back(it->event);
    return out;
}

} // namespace app
