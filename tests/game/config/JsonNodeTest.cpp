#include "game/config/JsonNode.h"

#include <chrono>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/config/ConfigError.h"

namespace {

using game::config::ConfigError;
using game::config::JsonNode;
using testing::HasSubstr;

/// `depth` arrays, one inside the other, around an empty object: "[[[...{}...]]]" nests depth + 1 deep.
std::string nested(size_t depth) {
    return std::string(depth, '[') + "{}" + std::string(depth, ']');
}

/// The ConfigError of parsing the text as levels.json; fails the test when it parses.
ConfigError parseError(const std::string& text) {
    try {
        JsonNode::parseText(text, "levels.json");
    } catch (const ConfigError& e) {
        return e;
    }
    ADD_FAILURE() << "parsed: " << text.substr(0, 80);
    return ConfigError("", "", "");
}

TEST(JsonNode, NestingUpToTheLimitIsReadAndDeeperIsRefusedNamingTheFile) {
    EXPECT_NO_THROW(JsonNode::parseText(nested(JsonNode::maxDepth - 1), "levels.json"));

    const ConfigError tooDeep = parseError(nested(JsonNode::maxDepth));
    EXPECT_EQ(tooDeep.file(), "levels.json");
    EXPECT_THAT(tooDeep.what(), HasSubstr("nested deeper than 64 levels"));
    // The place of the container that went too deep: the first entry of every array around it.
    std::string where;
    for (size_t i = 0; i < JsonNode::maxDepth; ++i)
        where += "[0]";
    EXPECT_EQ(tooDeep.where(), where);

    // A small file nested 100 000 deep is refused at once, without memory growing with the depth.
    const auto start = std::chrono::steady_clock::now();
    const ConfigError deep = parseError(nested(100000));
    EXPECT_THAT(deep.what(), HasSubstr("levels.json"));
    EXPECT_THAT(deep.what(), HasSubstr("nested deeper than"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    std::string objects;
    for (int i = 0; i < 70; ++i)
        objects += "{\"k\":";
    const ConfigError deepObjects = parseError(objects + "1" + std::string(70, '}'));
    EXPECT_THAT(deepObjects.what(), HasSubstr("nested deeper than 64 levels"));
    EXPECT_TRUE(deepObjects.where().starts_with("k.k.k.")) << deepObjects.where();
}

TEST(JsonNode, ARepeatedFieldIsNamedByItsPlaceWhateverTheNesting) {
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {R"({"a": 1, "a": 2})", "a"},
        {R"({"levelData": [{"x": 1}, {"flavors": [1], "flavors": [2]}]})", "levelData[1].flavors"},
        {R"({"a": [[1, {"x": 1}], [2, [3, {"y": 1, "y": 2}]]]})", "a[1][1][1].y"},
        {R"([{"x": 1}, {"x": 1, "z": {"x": 2, "x": 3}}])", "[1].z.x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ConfigError error = parseError(c.text);
        EXPECT_EQ(error.where(), c.where);
        EXPECT_THAT(error.what(), HasSubstr("field given twice"));
    }
    // The same key in sibling objects and at different depths is fine.
    EXPECT_NO_THROW(JsonNode::parseText(R"({"x": {"x": {"x": 1}}, "y": [{"x": 1}, {"x": 2}]})", "f.json"));
}

} // namespace
