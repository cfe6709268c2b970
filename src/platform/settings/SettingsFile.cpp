/*
 * Turns the settings file into a Settings object and back. load() reads the text and parse() walks
 * the JSON with nested Reader objects, each checking its members against a Form, a range or a word
 * table and then refusing names that were not asked for. A problem with the file or a field ends
 * in a SettingsError that tells the place and not the value. write() goes the other way through
 * toJson() and replaces the file by way of a temporary one. The member names and words in parse()
 * and toJson() must stay in step.
 */
#include "platform/settings/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/SystemUrlOpener.h"
#include "platform/settings/SettingsError.h"

namespace platform {
namespace {

using nlohmann::json;

// An empty string passes, so the minimum length has to be checked separately.
bool allOf(const std::string& s, const std::function<bool(char)>& ok) {
    for (char c : s)
        if (!ok(c))
            return false;
    return true;
}
bool alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
bool keyChar(char c) {
    return alnum(c) || c == '-' || c == '_';
}
bool digit(char c) {
    return c >= '0' && c <= '9';
}
bool lowerHex(char c) {
    return digit(c) || (c >= 'a' && c <= 'f');
}
/// Printable text: no control characters (UTF-8 letters are fine).
bool textChar(char c) {
    // Where char is signed, UTF-8 bytes are negative: 0xC3 would be -61 and fail the test against
    // 0x20. The cast makes it 195, which passes.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u != 0x7f;
}

/// A string form: length range and allowed characters, and how it is described in messages.
struct Form {
    // Lengths are in bytes, so a letter that UTF-8 stores in two bytes counts twice.
    size_t minLen;
    size_t maxLen;
    std::function<bool(char)> chars;
    std::string description;
    std::function<bool(const std::string&)> extra = {};

    bool accepts(const std::string& s) const {
        // The extra check runs last, and so only sees text whose length and characters already
        // fit.
        return s.size() >= minLen && s.size() <= maxLen && allOf(s, chars) && (!extra || extra(s));
    }
};

const Form kSdkKey{86, 86, keyChar, "86 characters of letters, digits, '-' and '_'"};
const Form kAdUnit{16, 16, lowerHex, "16 lower-case hexadecimal digits"};
const Form kDigits{1, 20, digit, "1 to 20 decimal digits"};
const Form kName{1, 64, keyChar, "1 to 64 letters, digits, '-' and '_'"};
const Form kTitle{1, 120, textChar, "1 to 120 bytes of text without control characters"};
const Form kDescription{1, 400, textChar, "1 to 400 bytes of text without control characters"};
const Form kMiniProgram{18, 18, alnum, "18 letters and digits"};
// The prefix is 10 characters long, so the minimum of 11 demands at least one character after it.
// The call to rfind with position 0 tests only the start of the string.
const Form kLink{11, 2000, [](char c) { return textChar(c) && c != ' '; },
                 "an address of the SDK's local link scheme, beginning with sslocal://, without spaces",
                 [](const std::string& s) { return s.rfind("sslocal://", 0) == 0; }};
const Form kAttribution{8, 128, keyChar, "8 to 128 letters, digits, '-' and '_'"};
const Form kUrl{8, 2000, textChar, "an http:// or https:// address without spaces or control characters",
                [](const std::string& s) { return SystemUrlOpener::acceptable(s); }};

/// Walks one JSON object of the file, checking each member's type and form; unknown members are
/// refused. Messages name the file and the member's path, never its value.
class Reader {
public:
    // The JSON object is held by reference and must outlive the reader.
    Reader(const json& object, std::filesystem::path file, std::string path)
        : _object(object), _file(std::move(file)), _path(std::move(path)) {}

    // It never returns, which lets the getters carry on after a failed check without an else.
    [[noreturn]] void fail(const std::string& member, const std::string& expected) const {
        throw SettingsError("settings file " + _file.string() + ": field \"" + full(member) +
                            "\": expected " + expected);
    }

    const json* find(const std::string& member) {
        // The name is recorded even when the member is absent. Asking for a member is what makes
        // it known to finish(), so a setting that is never looked up is refused when it appears in
        // a file.
        _known.insert(member);
        auto it = _object.find(member);
        return it == _object.end() ? nullptr : &*it;
    }

    void text(const std::string& member, const Form& form, std::string& out) {
        const json* v = find(member);
        // An absent member leaves the caller's value as it was, which is how defaults survive. The
        // other getters do the same.
        if (!v)
            return;
        if (!v->is_string())
            fail(member, "a string: " + form.description);
        const std::string s = v->get<std::string>();
        // An empty string skips the form check because it stands for "not set"; toJson() writes
        // unset values this way.
        if (!s.empty() && !form.accepts(s))
            fail(member, form.description + " (or \"\" for none)");
        out = s;
    }

    void flag(const std::string& member, bool& out) {
        const json* v = find(member);
        if (!v)
            return;
        if (!v->is_boolean())
            fail(member, "true or false");
        out = v->get<bool>();
    }

    void seconds(const std::string& member, double lo, double hi, double& out) {
        const json* v = find(member);
        if (!v)
            return;
        std::ostringstream range;
        range << "a number of seconds from " << lo << " to " << hi;
        if (!v->is_number())
            fail(member, range.str());
        const double d = v->get<double>();
        // Both bounds are allowed values. The finite test is needed because NaN makes both
        // comparisons false and would otherwise pass.
        if (!std::isfinite(d) || d < lo || d > hi)
            fail(member, range.str());
        out = d;
    }

    template <class E>
    void choice(const std::string& member, const std::vector<std::pair<const char*, E>>& words, E& out) {
        const json* v = find(member);
        if (!v)
            return;
        // For the fill table this builds: one of "ok", "nofill", "fail", "slow". It is built
        // before the type check because a value that is not a string gets the same message.
        std::string expected = "one of";
        for (size_t i = 0; i < words.size(); ++i)
            expected += std::string(i ? ", " : " ") + "\"" + words[i].first + "\"";
        if (!v->is_string())
            fail(member, expected);
        const std::string s = v->get<std::string>();
        for (const auto& [word, value] : words) {
            // The match is exact, so "OK" is refused where "ok" is expected.
            if (s == word) {
                out = value;
                return;
            }
        }
        fail(member, expected);
    }

    /// A nested object, read by `body`; absent is fine.
    void object(const std::string& member, const std::function<void(Reader&)>& body) {
        const json* v = find(member);
        if (!v)
            return;
        if (!v->is_object())
            fail(member, "an object");
        // The inner reader starts from the full path, so a bad banner id under android in ads is
        // reported as "ads.android.banner".
        Reader inner(*v, _file, full(member));
        body(inner);
        // This must follow the body, whose lookups fill the list of known names.
        inner.finish();
    }

    /// Refuses members nobody asked for.
    void finish() const {
        // Call this only after all members have been read; one not yet looked up would be refused
        // as unknown.
        for (auto it = _object.begin(); it != _object.end(); ++it)
            if (!_known.count(it.key()))
                throw SettingsError("settings file " + _file.string() + ": field \"" + full(it.key()) +
                                    "\" is not a known setting (see docs/settings.example.json)");
    }

private:
    std::string full(const std::string& member) const {
        return _path.empty() ? member : _path + "." + member;
    }

    const json& _object;
    std::filesystem::path _file;
    std::string _path;
    std::set<std::string> _known;
};

void readUnits(Reader& r, Settings::AdUnits& u) {
    r.text("interstitial", kAdUnit, u.interstitial);
    r.text("rewarded", kAdUnit, u.rewarded);
    r.text("banner", kAdUnit, u.banner);
}

void readCodeIds(Reader& r, Settings::CnCodeIds& c) {
    r.text("rewarded", kDigits, c.rewarded);
    r.text("interstitial", kDigits, c.interstitial);
}

/// Line and column of a byte offset, for a parse error that must not quote the text.
std::string whereIn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// This table serves reading only. toJson() takes its word from adFillName(), which has to agree
// with these words for a written file to load again.
const std::vector<std::pair<const char*, AdFill>> kFills{
    {"ok", AdFill::Ok}, {"nofill", AdFill::NoFill}, {"fail", AdFill::Fail}, {"slow", AdFill::Slow}};
const std::vector<std::pair<const char*, ConsentDialogState>> kConsents{
    {"applies", ConsentDialogState::Applies},
    {"doesNotApply", ConsentDialogState::DoesNotApply},
    {"undetermined", ConsentDialogState::Undetermined}};
const std::vector<std::pair<const char*, ShareOutcome>> kOutcomes{{"ask", ShareOutcome::Ask},
                                                                  {"post", ShareOutcome::Post},
                                                                  {"cancel", ShareOutcome::Cancel},
                                                                  {"fail", ShareOutcome::Fail}};

template <class E>
const char* wordOf(const std::vector<std::pair<const char*, E>>& words, E value) {
    // The same tables serve both directions, so a word written here is one choice() accepts. A
    // value without an entry gets the first word, so the table must not be empty.
    for (const auto& [w, v] : words)
        if (v == value)
            return w;
    return words.front().first;
}

} // namespace

std::filesystem::path SettingsFile::locate(const std::filesystem::path& dataDir,
                                           const std::filesystem::path& explicitFile) {
    // An explicit file is used as given and is not placed under the data folder.
    return explicitFile.empty() ? dataDir / fileName : explicitFile;
}

Settings SettingsFile::load(const std::filesystem::path& file, bool mustExist) {
    // With an error code the file queries return false on failure instead of throwing a filesystem
    // error.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // A missing file is normal unless the caller insists on it; otherwise the defaults are
        // returned.
        if (mustExist)
            throw SettingsError("settings file " + file.string() + ": no such file");
        engine::Log::info("no settings file at " + file.string() +
                          ": the ad and analytics stand-ins run with their defaults and no publisher keys "
                          "(see docs/settings.example.json)");
        return Settings{};
    }
    if (std::filesystem::is_directory(file, ec))
        throw SettingsError("settings file " + file.string() + ": is a folder, expected a JSON file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw SettingsError("settings file " + file.string() + ": cannot be read: " + std::strerror(errno));
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad())
        throw SettingsError("settings file " + file.string() + ": cannot be read");
    return parse(buf.str(), file);
}

Settings SettingsFile::parse(const std::string& text, const std::filesystem::path& file) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // The library's message quotes the text it stopped at, which may be a key: only the place is told.
        throw SettingsError("settings file " + file.string() + ": not valid JSON (at " +
                            whereIn(text, e.byte) +
                            "); expected one JSON object as in docs/settings.example.json");
    }
    // Valid JSON may also be an array or a bare value, and Reader needs an object to look up
    // members in.
    if (!root.is_object())
        throw SettingsError("settings file " + file.string() +
                            ": expected one JSON object as in docs/settings.example.json");
    // Starts from the defaults; the readers below overwrite only what the file contains.
    Settings s;
    Reader top(root, file, "");
    top.object("ads", [&](Reader& r) {
        r.text("sdkKey", kSdkKey, s.adSdkKey);
        r.object("android", [&](Reader& u) { readUnits(u, s.adUnitsAndroid); });
        r.object("ios", [&](Reader& u) { readUnits(u, s.adUnitsIos); });
    });
    top.object("cnSdk", [&](Reader& r) {
        r.text("appId", kDigits, s.cnAppId);
        r.text("channel", kName, s.cnChannel);
        r.object("android", [&](Reader& c) { readCodeIds(c, s.cnCodeIdsAndroid); });
        r.object("ios", [&](Reader& c) { readCodeIds(c, s.cnCodeIdsIos); });
        r.text("userId", kName, s.cnUserId);
        r.object("card", [&](Reader& c) {
            c.text("title", kTitle, s.cardTitle);
            c.text("description", kDescription, s.cardDescription);
            c.text("miniProgramId", kMiniProgram, s.cardMiniProgramId);
            c.text("link", kLink, s.cardLink);
        });
    });
    top.text("attributionKey", kAttribution, s.attributionKey);
    top.text("privacyPolicyUrl", kUrl, s.privacyPolicyUrl);
    top.text("storePageUrl", kUrl, s.storePageUrl);
    top.object("standIns", [&](Reader& r) {
        r.object("ads", [&](Reader& a) {
            a.choice("fill", kFills, s.ads.fill);
            a.flag("displayFailure", s.ads.displayFailure);
            // A load may fill without delay, but a card must last at least one second.
            a.seconds("loadDelaySeconds", 0.0, 60.0, s.ads.loadDelaySeconds);
            a.seconds("cardSeconds", 1.0, 60.0, s.ads.cardSeconds);
            a.choice("consent", kConsents, s.ads.consent);
        });
        r.object("cnSdk", [&](Reader& c) {
            c.flag("fill", s.cn.fill);
            c.flag("verify", s.cn.verify);
            c.flag("videoError", s.cn.videoError);
            c.flag("shareAvailable", s.cn.shareAvailable);
            c.choice("shareOutcome", kOutcomes, s.cn.shareOutcome);
            c.seconds("loadDelaySeconds", 0.0, 60.0, s.cn.loadDelaySeconds);
            c.seconds("cardSeconds", 1.0, 60.0, s.cn.cardSeconds);
        });
    });
    // Nested readers are finished by object(); the top one has no parent, so its check is made
    // here.
    top.finish();
    return s;
}

// The ordered JSON type keeps members in the order they are added, where the plain one sorts them
// by name. Unset strings are written as "" and so show up as fields to fill in.
std::string SettingsFile::toJson(const Settings& s) {
    using oj = nlohmann::ordered_json;
    auto units = [](const Settings::AdUnits& u) {
        // A braced list becomes an object here because each entry is a pair that begins with a
        // string.
        return oj{{"interstitial", u.interstitial}, {"rewarded", u.rewarded}, {"banner", u.banner}};
    };
    auto codes = [](const Settings::CnCodeIds& c) {
        return oj{{"rewarded", c.rewarded}, {"interstitial", c.interstitial}};
    };
    oj root;
    root["ads"] = {
        {"sdkKey", s.adSdkKey}, {"android", units(s.adUnitsAndroid)}, {"ios", units(s.adUnitsIos)}};
    root["cnSdk"] = {{"appId", s.cnAppId},
                     {"channel", s.cnChannel},
                     {"android", codes(s.cnCodeIdsAndroid)},
                     {"ios", codes(s.cnCodeIdsIos)},
                     {"userId", s.cnUserId},
                     {"card",
                      {{"title", s.cardTitle},
                       {"description", s.cardDescription},
                       {"miniProgramId", s.cardMiniProgramId},
                       {"link", s.cardLink}}}};
    root["attributionKey"] = s.attributionKey;
    root["privacyPolicyUrl"] = s.privacyPolicyUrl;
    root["storePageUrl"] = s.storePageUrl;
    root["standIns"] = {{"ads",
                         {{"fill", adFillName(s.ads.fill)},
                          {"displayFailure", s.ads.displayFailure},
                          {"loadDelaySeconds", s.ads.loadDelaySeconds},
                          {"cardSeconds", s.ads.cardSeconds},
                          {"consent", wordOf(kConsents, s.ads.consent)}}},
                        {"cnSdk",
                         {{"fill", s.cn.fill},
                          {"verify", s.cn.verify},
                          {"videoError", s.cn.videoError},
                          {"shareAvailable", s.cn.shareAvailable},
                          {"shareOutcome", wordOf(kOutcomes, s.cn.shareOutcome)},
                          {"loadDelaySeconds", s.cn.loadDelaySeconds},
                          {"cardSeconds", s.cn.cardSeconds}}}};
    return root.dump(2) + "\n";
}

void SettingsFile::write(const std::filesystem::path& file, const Settings& settings) {
    // The text is complete before any file is touched, so a failure while building it leaves
    // nothing behind.
    const std::string text = toJson(settings);
    // The temporary file sits beside the target, which keeps the rename within one folder, where
    // it replaces the old file in a single step.
    const std::filesystem::path temp = file.string() + ".tmp";
    // Only the owner may read or write the file, since it holds keys. The mode given here applies
    // only when the file is created.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        throw SettingsError("settings file " + file.string() +
                            ": cannot be written: " + std::strerror(errno));
    // The mode is set again in case the temporary file was left by an earlier run with other bits.
    const bool ok = ::fchmod(fd, 0600) == 0 &&
                    ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
    // Saved at once because close() may change errno.
    const int err = errno;
    ::close(fd);
    // The rename is tried only after the whole text was written and synced, so until then the old
    // settings stay in place.
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        // When the writing went well it was the rename that failed, and errno is still its own;
        // otherwise the saved error is reported. It is picked before unlink() can change errno.
        const int why = ok ? errno : err;
        ::unlink(temp.c_str());
        throw SettingsError("settings file " + file.string() + ": cannot be written: " + std::strerror(why));
    }
}

} // namespace platform
