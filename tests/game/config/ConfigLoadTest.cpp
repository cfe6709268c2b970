/*
 * Checks that the loader returns the values of valid files and refuses broken ones with a
 * ConfigError that names the file, the entry and the expectation. The tests start from one valid
 * set of three texts, change a copy, write it to a fresh folder and load that folder, so that one
 * deliberate fault stands alone. The edit has to come before the folder is built, because the
 * constructor writes the files. The scene check works the other way round: it loads the valid set
 * and varies the number of target models and the decorations handed to the loaded configuration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "game/config/ConfigError.h"
#include "game/config/GameConfig.h"
#include "platform/TempDir.h"

namespace {

namespace fs = std::filesystem;
using game::config::ConfigError;
using game::config::GameConfig;

// A small valid set of the three files. Level 1 fills its two-turn stack exactly (72 portions per turn),
// so one portion more must be refused; type 0 ends on the smallest radius the tube allows.
const std::map<std::string, std::string> kValid = {
    {"levels.json", R"({"levelData": [
        {"flavors": [0, 1, 2], "flavorTargets": [50, 20, 0], "iceCreamType": 0},
        {"flavors": [2, 1, 0], "flavorTargets": [0, 0, 72], "iceCreamType": 1}
    ]})"},
    {"flavors.json", R"({"flavorData": [
        {"tapColor": "#FF8000", "creamColor": "#F4E2C0", "tapBtnColor": "#FFD96680", "flavorName": "Vanilla", "flavorNameCN": "香草"},
        {"tapColor": "#5A3420", "creamColor": "#8E5B3E", "tapBtnColor": "#b8733f", "flavorName": "Chocolate", "flavorNameCN": "巧克力"},
        {"tapColor": "#D9456B", "creamColor": "#F7B6C8", "tapBtnColor": "#FF6F91", "flavorName": "Strawberry", "flavorNameCN": "草莓"}
    ]})"},
    {"iceCreams.json", R"({"iceCreamData": [
        {"stackRadii": [1.2, 0.9, 0.6], "decorations": ["cherry", "wafer"]},
        {"stackRadii": [1, 0.8], "decorations": ["sprinkles"]}
    ]})"},
};

// Writes a set of configuration files into a fresh folder of its own and removes it afterwards.
class ConfigFolder {
public:
    // Each stream is a temporary that closes at the end of its statement, so the texts are
    // complete on disk before a test loads them. Binary mode keeps the bytes as given, including
    // line ends and the deliberately broken UTF-8 of one case.
    explicit ConfigFolder(const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files)
            std::ofstream(_dir.path() / name, std::ios::binary) << text;
    }

    // The reference and the folder last only as long as this object, so it has to stay alive
    // through the load and the path comparisons.
    const fs::path& dir() const { return _dir.path(); }

private:
    testing_support::TempDir _dir;
};

TEST(ConfigLoad, ValidFilesGiveTheirValues) {
    ConfigFolder folder(kValid);
    const GameConfig config = GameConfig::load(folder.dir());

    ASSERT_EQ(config.levels.levelData.size(), 2u);
    const auto& level = config.levels.levelData[1];
    // The second level lists its flavours in reverse, so a loader that sorted them or mixed up the
    // taps would show here.
    EXPECT_EQ(level.flavors, (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ(level.flavorTargets, (std::array<int, 3>{0, 0, 72}));
    EXPECT_EQ(level.targetTotal(), 72);
    // Type 1 has two radii and so one turn of 72 portions. The target of 72 fills it exactly,
    // which shows that the upper limit is inclusive.
    EXPECT_EQ(GameConfig::portionCapacity(config.iceCreamOf(level)), 72);

    ASSERT_EQ(config.flavors.flavorData.size(), 3u);
    const auto& vanilla = config.flavors.flavorData[0];
    // Hex 80 is 128, hence 128/255 for green. Six digits carry no alpha, and the colour comes out
    // opaque.
    EXPECT_EQ(vanilla.tapColor, (engine::Color{1.f, 128.f / 255.f, 0.f, 1.f}));
    // Eight digits keep their own alpha, here 80.
    EXPECT_EQ(vanilla.tapBtnColor.toHexKey(), "FFD96680");
    // Written in lower case with six digits, the colour gets an upper-case key with FF for the
    // missing alpha. The duplicate check for creams relies on such a common form: #8e5b3e is
    // refused because of #8E5B3E.
    EXPECT_EQ(config.flavors.flavorData[1].tapBtnColor.toHexKey(), "B8733FFF");
    EXPECT_EQ(vanilla.flavorNameCN, "香草");
    // The second argument is the tap, not the flavour: tap 0 of this level holds index 2, which is
    // Strawberry.
    EXPECT_EQ(config.flavorOf(level, 0).flavorName, "Strawberry");

    ASSERT_EQ(config.iceCreams.iceCreamData.size(), 2u);
    const auto& type = config.iceCreams.iceCreamData[0];
    // Compares exactly, so the loaded numbers must round to the same floats as these literals.
    EXPECT_EQ(type.stackRadii, (std::vector<float>{1.2f, 0.9f, 0.6f}));
    EXPECT_EQ(type.turns(), 2);
    EXPECT_EQ(type.decorations, (std::vector<std::string>{"cherry", "wafer"}));
}

TEST(ConfigLoad, MessageNamesFileEntryFieldAndExpectation) {
    auto files = kValid;
    files["levels.json"] =
        R"({"levelData": [{"flavors": [0, 1, 2], "flavorTargets": [5, 5], "iceCreamType": 0}]})";
    ConfigFolder folder(files);
    try {
        GameConfig::load(folder.dir());
        FAIL() << "a level with two targets loaded";
    } catch (const ConfigError& e) {
        // Compares the whole message once, to pin its layout of path, place and expectation; the
        // table below looks only for a telling part of it.
        EXPECT_EQ(std::string(e.what()), (folder.dir() / "levels.json").string() +
                                             ": levelData[0].flavorTargets: expected 3 entries, found 2");
        EXPECT_EQ(e.file(), (folder.dir() / "levels.json").string());
        EXPECT_EQ(e.where(), "levelData[0].flavorTargets");
    }
}

// Each case breaks one rule with one substitution in the valid files.
struct BadCase {
    const char* file;
    // Only the first match is replaced, so the text has to be distinctive enough to hit the
    // intended entry. A bare "stackRadii" would change type 0 and never reach type 1.
    std::string from;
    std::string to;
    std::string where;  // expected entry and field; empty for the file as a whole
    std::string expect; // text the message must contain
};

// Several cases sit right at a limit: 73 portions against 72, or 0.54 against 0.55. Three targets
// of 2147483647 must be reported as 6442450941, so the sum may not wrap at 32 bits. 1e39 fits a
// double but not a float and is refused at its entry, while 1e400 overflows the double and fails
// as a parse error without a place. Where two things are wrong, the place also fixes which one is
// reported: with levelData set to 5 and an extra x, the message names x.
const BadCase kBadCases[] = {
    // levels.json
    {"levels.json", "[0, 1, 2], \"flavorTargets\"", "[0, 1], \"flavorTargets\"", "levelData[0].flavors",
     "expected 3 entries, found 2"},
    {"levels.json", "[50, 20, 0]", "[50, 20, 0, 1]", "levelData[0].flavorTargets",
     "expected 3 entries, found 4"},
    {"levels.json", "[50, 20, 0]", "[0, 0, 0]", "levelData[0].flavorTargets",
     "at least one target of 1 or more"},
    {"levels.json", "[50, 20, 0]", "[50, -20, 0]", "levelData[0].flavorTargets[1]", "0 or more"},
    {"levels.json", "[50, 20, 0]", "[50, 2.5, 0]", "levelData[0].flavorTargets[1]", "whole number"},
    {"levels.json", "[50, 20, 0]", "[50, 3000000000, 0]", "levelData[0].flavorTargets[1]",
     "whole number of 32 bits"},
    {"levels.json", "[50, 20, 0]", "[50, \"20\", 0]", "levelData[0].flavorTargets[1]", "found \"20\""},
    {"levels.json", "[0, 0, 72]", "[0, 0, 73]", "levelData[1].flavorTargets", "at most 72 portions"},
    {"levels.json", "[0, 0, 72]", "[2147483647, 2147483647, 2147483647]", "levelData[1].flavorTargets",
     "found 6442450941"},
    {"levels.json", "[0, 1, 2], \"flavorTargets\"", "[0, 1, 3], \"flavorTargets\"", "levelData[0].flavors[2]",
     "below 3"},
    {"levels.json", "[0, 1, 2], \"flavorTargets\"", "[-1, 1, 2], \"flavorTargets\"",
     "levelData[0].flavors[0]", "0 or more"},
    {"levels.json", "[0, 1, 2], \"flavorTargets\"", "[0, 1, 0], \"flavorTargets\"", "levelData[0].flavors",
     "three different flavours"},
    {"levels.json", "\"iceCreamType\": 1", "\"iceCreamType\": 2", "levelData[1].iceCreamType", "below 2"},
    {"levels.json", "\"iceCreamType\": 1", "\"iceCreamType\": -1", "levelData[1].iceCreamType", "0 or more"},
    {"levels.json", "\"iceCreamType\": 1", "\"iceCreamType\": \"1\"", "levelData[1].iceCreamType",
     "whole number"},
    {"levels.json", "\"iceCreamType\": 1", "\"iceCreamType\": null", "levelData[1].iceCreamType",
     "found null"},
    {"levels.json", "\"flavorTargets\": [50", "\"flavourTargets\": [50", "levelData[0].flavourTargets",
     "unknown field"},
    {"levels.json", ", \"iceCreamType\": 0", "", "levelData[0].iceCreamType", "missing field"},
    {"levels.json", ", \"iceCreamType\": 0", ", \"iceCreamType\": 0, \"iceCreamType\": 1",
     "levelData[0].iceCreamType", "twice"},
    {"levels.json", "{\"levelData\"", "{\"levels\": [], \"levelData\"", "levels", "unknown field"},
    {"levels.json", "\"levelData\": [", "\"levelData\": 5, \"x\": [", "x", "unknown field"},
    {"levels.json", "\"iceCreamType\": 1}", "\"iceCreamType\": 1},", "",
     "not well-formed JSON: parse error at line 4"},
    {"levels.json", "\"flavorTargets\": [0, 0, 72]", "\"flavorTargets\": {}", "levelData[1].flavorTargets",
     "expected an array"},
    // flavors.json
    {"flavors.json", "\"tapColor\": \"#5A3420\"", "\"tapColor\": \"#5A342\"", "flavorData[1].tapColor",
     "#RRGGBB"},
    {"flavors.json", "\"tapColor\": \"#5A3420\"", "\"tapColor\": \"5A3420\"", "flavorData[1].tapColor",
     "found \"5A3420\""},
    {"flavors.json", "\"tapColor\": \"#5A3420\"", "\"tapColor\": \"#5G3420\"", "flavorData[1].tapColor",
     "#RRGGBB"},
    {"flavors.json", "\"tapColor\": \"#5A3420\"", "\"tapColor\": [0.3, 0.2, 0.1, 1]",
     "flavorData[1].tapColor", "found an array of 4 entries"},
    {"flavors.json", "\"creamColor\": \"#F7B6C8\"", "\"creamColor\": \"#8e5b3e\"", "flavorData[2].creamColor",
     "8E5B3EFF as in flavorData[1]"},
    {"flavors.json", "\"flavorName\": \"Vanilla\"", "\"flavorName\": \"\"", "flavorData[0].flavorName",
     "not blank"},
    {"flavors.json", "\"flavorNameCN\": \"草莓\"", "\"flavorNameCN\": \"  \"", "flavorData[2].flavorNameCN",
     "not blank"},
    {"flavors.json", "\"flavorNameCN\": \"草莓\"", "\"flavorNameCN\": 7", "flavorData[2].flavorNameCN",
     "expected a text"},
    {"flavors.json", "\"flavorName\": \"Vanilla\"", "\"flavorName\": \"Vanilla\\nSwirl\"",
     "flavorData[0].flavorName", "one line"},
    {"flavors.json", "\"flavorNameCN\": \"草莓\"", "\"flavorNameCN\": \"草\\u0000莓\"",
     "flavorData[2].flavorNameCN", "control characters"},
    {"flavors.json", "\"flavorNameCN\": \"草莓\"", "\"flavorNameCN\": \"\xE8\x8D\"", "",
     "not well-formed JSON"},
    {"flavors.json", ", \"tapBtnColor\": \"#FF6F91\"", "", "flavorData[2].tapBtnColor", "missing field"},
    {"flavors.json", "\"flavorName\": \"Vanilla\"", "\"flavorNameEN\": \"Vanilla\"",
     "flavorData[0].flavorNameEN", "unknown field"},
    {"flavors.json", "{\"flavorData\"", "{\"flavors\": 1, \"flavorData\"", "flavors", "unknown field"},
    // iceCreams.json
    {"iceCreams.json", "[1, 0.8]", "[1]", "iceCreamData[1].stackRadii", "at least 2 radii"},
    {"iceCreams.json", "[1, 0.8]", "[]", "iceCreamData[1].stackRadii", "found 0"},
    {"iceCreams.json", "[1.2, 0.9, 0.6]", "[1.2, 0.59, 0.6]", "iceCreamData[0].stackRadii[1]",
     "at least 0.6"},
    // the last turn may narrow a little further
    {"iceCreams.json", "[1.2, 0.9, 0.6]", "[1.2, 0.9, 0.54]", "iceCreamData[0].stackRadii[2]",
     "at least 0.55 (the last)"},
    {"iceCreams.json", "[1.2, 0.9, 0.6]", "[1.2, -0.9, 0.6]", "iceCreamData[0].stackRadii[1]",
     "at least 0.6"},
    {"iceCreams.json", "[1.2, 0.9, 0.6]", "[1.2, \"0.9\", 0.6]", "iceCreamData[0].stackRadii[1]",
     "expected a number"},
    {"iceCreams.json", "[1.2, 0.9, 0.6]", "[1.2, 1e39, 0.6]", "iceCreamData[0].stackRadii[1]", "finite"},
    {"iceCreams.json", "[1.2, 0.9, 0.6]", "[1.2, 1e400, 0.6]", "", "number overflow"},
    {"iceCreams.json", "[\"sprinkles\"]", "[]", "iceCreamData[1].decorations", "at least 1 decoration"},
    {"iceCreams.json", "[\"cherry\", \"wafer\"]", "[\"chery\", \"wafer\"]", "iceCreamData[0].decorations[0]",
     "found \"chery\""},
    {"iceCreams.json", "[\"cherry\", \"wafer\"]", "[\"cherry\", \"cherry\"]",
     "iceCreamData[0].decorations[1]", "once"},
    {"iceCreams.json", "[\"sprinkles\"]", "\"sprinkles\"", "iceCreamData[1].decorations",
     "expected an array"},
    {"iceCreams.json", "\"decorations\": [\"sprinkles\"]", "\"decoration\": [\"sprinkles\"]",
     "iceCreamData[1].decoration", "unknown field"},
    {"iceCreams.json", "{\"stackRadii\": [1, 0.8]", "{\"stackRadii\": [1, 0.8], \"name\": \"mini\"",
     "iceCreamData[1].name", "unknown field"},
    {"iceCreams.json", "\"iceCreamData\": [", "\"iceCreamData\": [], \"unused\": [", "unused",
     "unknown field"},
    {"iceCreams.json", "\"decorations\": [\"cherry\", \"wafer\"]}",
     "\"decorations\": [\"cherry\", \"wafer\"]", "", "not well-formed JSON"},
};

TEST(ConfigLoad, EveryBrokenRuleIsRefusedWithItsPlace) {
    for (const BadCase& c : kBadCases) {
        // A fresh copy for each case, so that faults do not add up.
        auto files = kValid;
        std::string& text = files[c.file];
        const size_t at = text.find(c.from);
        // Guards the table against edits of the valid texts: a substitution that finds nothing
        // would leave no valid position to replace at. It ends the whole test, not just this case.
        ASSERT_NE(at, std::string::npos) << "case does not apply: " << c.from;
        text.replace(at, c.from.size(), c.to);
        ConfigFolder folder(files);
        SCOPED_TRACE(std::string(c.file) + ": " + c.from + " -> " + c.to);
        try {
            const GameConfig config = GameConfig::load(folder.dir());
            // Records the failure and lets the loop go on, where FAIL would return and hide the
            // remaining cases.
            ADD_FAILURE() << "loaded a broken file with " << config.levels.levelData.size() << " levels";
        } catch (const ConfigError& e) {
            EXPECT_EQ(e.file(), (folder.dir() / c.file).string());
            EXPECT_EQ(e.where(), c.where) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        } catch (const std::exception& e) {
            // Another exception type is a failure as well, since it would not carry the file and
            // the place.
            ADD_FAILURE() << "refused without a ConfigError: " << e.what();
        }
    }
}

TEST(ConfigLoad, EmptyListsAndWrongRootsAreRefused) {
    // Here the last but two entries of a case, "to", is the complete text of the file, and "from"
    // is not used. An empty object and an empty file differ: {} parses and then lacks its field,
    // while zero bytes are not JSON at all. A root of the wrong kind has no field to name, so its
    // place is empty.
    const BadCase cases[] = {
        {"levels.json", "", "{\"levelData\": []}", "levelData", "at least 1 level"},
        {"flavors.json", "", "{\"flavorData\": []}", "flavorData", "at least 3 flavours"},
        {"iceCreams.json", "", "{\"iceCreamData\": []}", "iceCreamData", "at least 1 ice cream type"},
        {"levels.json", "", "[]", "", "expected an object with the fields levelData"},
        {"flavors.json", "", "{}", "flavorData", "missing field"},
        {"iceCreams.json", "", "", "", "not well-formed JSON"},
        {"levels.json", "", "{\"levelData\": {\"flavors\": [0, 1, 2]}}", "levelData", "expected an array"},
    };
    for (const BadCase& c : cases) {
        auto files = kValid;
        files[c.file] = c.to;
        ConfigFolder folder(files);
        SCOPED_TRACE(std::string(c.file) + ": " + c.to);
        try {
            GameConfig::load(folder.dir());
            ADD_FAILURE() << "loaded";
        } catch (const ConfigError& e) {
            EXPECT_EQ(e.where(), c.where) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

TEST(ConfigLoad, TwoFlavoursAreTooFew) {
    auto files = kValid;
    std::string& flavors = files["flavors.json"];
    // Matches the line break and the indentation of the valid text, so a new layout there has to
    // be followed here.
    const size_t last = flavors.find(",\n        {\"tapColor\": \"#D9456B\"");
    ASSERT_NE(last, std::string::npos);
    // The cut also drops the closing brackets, which are added again to keep the JSON well-formed.
    flavors = flavors.substr(0, last) + "\n    ]}";
    ConfigFolder folder(files);
    try {
        GameConfig::load(folder.dir());
        FAIL() << "two flavours loaded";
    } catch (const ConfigError& e) {
        // The levels still use flavour 2, which no longer exists. The expected place therefore
        // also requires that the short list is reported ahead of the bad index in levels.json.
        EXPECT_EQ(e.where(), "flavorData") << e.what();
        EXPECT_NE(std::string(e.what()).find("expected at least 3 flavours, found 2"), std::string::npos)
            << e.what();
    }
}

TEST(ConfigLoad, SceneMustServeEveryLevelAndDecoration) {
    ConfigFolder folder(kValid);
    const GameConfig config = GameConfig::load(folder.dir());
    const std::vector<std::string> all = {"cherry", "wafer", "sprinkles"};
    EXPECT_NO_THROW(config.checkScene(2, all));

    struct Case {
        size_t targetModels;
        std::vector<std::string> decorations;
        std::string file, where, expect;
    };
    // The number of models must match the levels exactly, so one too few and one too many are both
    // refused. A missing decoration is reported where an ice cream asks for it: without sprinkles
    // that is the first decoration of type 1, without cherry the first of type 0.
    const Case cases[] = {
        {1, all, "levels.json", "levelData", "found 2 levels and 1 target models"},
        {3, all, "levels.json", "levelData", "found 2 levels and 3 target models"},
        {2, {"cherry", "wafer"}, "iceCreams.json", "iceCreamData[1].decorations[0]", "\"sprinkles\" missing"},
        {2, {"wafer", "sprinkles"}, "iceCreams.json", "iceCreamData[0].decorations[0]", "\"cherry\" missing"},
    };
    for (const Case& c : cases) {
        try {
            config.checkScene(c.targetModels, c.decorations);
            ADD_FAILURE() << "accepted a scene of " << c.targetModels << " target models";
        } catch (const ConfigError& e) {
            // checkScene receives no path, so the loaded configuration has to remember which
            // folder it came from.
            EXPECT_EQ(e.file(), (folder.dir() / c.file).string());
            EXPECT_EQ(e.where(), c.where) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expect), std::string::npos) << e.what();
        }
    }
}

TEST(ConfigLoad, MissingOrUnreadableFilesAreNamed) {
    for (const char* name : {"levels.json", "flavors.json", "iceCreams.json"}) {
        auto files = kValid;
        // An erased entry is never written, so the other two files are present and valid.
        files.erase(name);
        ConfigFolder folder(files);
        try {
            GameConfig::load(folder.dir());
            ADD_FAILURE() << "loaded without " << name;
        } catch (const ConfigError& e) {
            EXPECT_EQ(e.file(), (folder.dir() / name).string());
            EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos) << e.what();
        }
    }

    auto files = kValid;
    files.erase("iceCreams.json");
    ConfigFolder folder(files);
    // The entry was erased above, which leaves the name free for a folder. On some platforms a
    // folder can be opened as a stream and only reading it fails, so the "cannot open" case does
    // not cover this one.
    fs::create_directory(folder.dir() / "iceCreams.json");
    try {
        GameConfig::load(folder.dir());
        FAIL() << "loaded a folder as a file";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("directory"), std::string::npos) << e.what();
    }
}

} // namespace
