// The strings table of edition texts: its rules, its errors and the shipped file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "edition/Edition.h"
#include "game/config/ConfigError.h"
#include "game/config/StringTable.h"

using game::config::ConfigError;
using game::config::StringTable;

// With a second argument, text() takes the named column; without one, it takes the column of the
// edition the program was built for.
TEST(StringTable, GivesEachKeyInEitherColumnAndInTheProgramsEdition) {
    const StringTable t = StringTable::parse(
        R"({"strings": {"a.title": {"global": "Shop", "cn": "小店"}, "b": {"global": "Done!", "cn": "完成!"}}})",
        "strings.json");
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t.text("a.title", "global"), "Shop");
    EXPECT_EQ(t.text("a.title", "cn"), "小店");
    // This test also runs in the Chinese edition's build.
    EXPECT_EQ(t.text("b"), edition::Edition::isChinese() ? "完成!" : "Done!");
}

TEST(StringTable, RefusesEntriesWithoutBothTextsAndNamesTheKey) {
    struct Case {
        const char* text;
        const char* where; // expected in the message
    };
    // The expected place is as narrow as the problem allows: the text, the entry, the unknown
    // column, or the top-level field. A text of nothing but spaces is refused like a missing one.
    const std::vector<Case> cases = {
        {R"({"strings": {"k": {"global": "x"}}})", "strings.k"},
        {R"({"strings": {"k": {"global": "x", "cn": "y", "fr": "z"}}})", "fr"},
        {R"({"strings": {"k": {"global": "  ", "cn": "y"}}})", "strings.k.global"},
        {R"({"strings": {"k": {"global": 3, "cn": "y"}}})", "strings.k.global"},
        {R"({"strings": ["k"]})", "strings"},
        {R"({"texts": {}})", "texts"},
    };
    for (const Case& c : cases) {
        try {
            StringTable::parse(c.text, "strings.json");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ConfigError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("strings.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.where), std::string::npos) << c.text << " -> " << what;
        }
    }
    // An empty table parses without error; the error comes only when a key is looked up.
    const StringTable t = StringTable::parse(R"({"strings": {}})", "strings.json");
    EXPECT_THROW(t.text("missing.key"), ConfigError);
    EXPECT_THROW(t.text("missing.key", "global"), ConfigError);
}

TEST(StringTable, TheShippedTableHoldsTheSandboxTextsInBothEditions) {
    // The path starts at SOFTSERVE_SOURCE_DIR, which the build must define, so moving the config
    // folder breaks this test.
    const StringTable t = StringTable::load(std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" / "content" /
                                            "config" / StringTable::file);
    for (const char* key : {"sandbox.title", "sandbox.subtitle", "sandbox.done"}) {
        EXPECT_FALSE(t.text(key, "global").empty()) << key;
        EXPECT_FALSE(t.text(key, "cn").empty()) << key;
        // Catches a text copied into the other column without being translated.
        EXPECT_NE(t.text(key, "global"), t.text(key, "cn")) << key;
    }
}
