/*
 * Checks how settings JSON is parsed, refused, written and read from disk. Refusals go through a
 * helper that turns the thrown SettingsError into its text, so a test can look for the path, the
 * field and the expected form, and make sure the value itself is absent. Two tests load the
 * example file from the source tree, so that file must stay complete for them to pass. The tests
 * that need files of their own use a temporary folder.
 */
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/TempDir.h"
#include "platform/settings/SettingsError.h"
#include "platform/settings/SettingsFile.h"

using platform::Settings;
using platform::SettingsError;
using platform::SettingsFile;

namespace {

const std::filesystem::path kExample =
    std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "docs" / "settings.example.json";

// Gives an empty string when the text parses without an error. Input that is wrongly accepted
// therefore fails the callers' searches for expected words; a check that a value is absent would
// pass on it, so it cannot stand alone.
std::string errorOf(const std::string& text) {
    try {
        SettingsFile::parse(text, "/data/settings.json");
    } catch (const SettingsError& e) {
        return e.what();
    }
    return "";
}

TEST(SettingsFile, ExampleFileHoldsEveryFieldInItsForm) {
    const Settings s = SettingsFile::load(kExample, true);
    EXPECT_EQ(s.adSdkKey.size(), 86u);
    EXPECT_EQ(s.adUnitsAndroid.banner.size(), 16u);
    EXPECT_EQ(s.cardMiniProgramId.size(), 18u);
    EXPECT_EQ(s.ads.consent, platform::ConsentDialogState::Applies);
    EXPECT_EQ(s.secretValues().size(), 19u) << "every account value of the example is set";
    // Written back and read again, nothing changes; the writer covers every field.
    EXPECT_EQ(SettingsFile::toJson(SettingsFile::parse(SettingsFile::toJson(s), "x")),
              SettingsFile::toJson(s));
}

TEST(SettingsFile, BadValuesNameFileFieldAndFormButNeverTheValue) {
    struct Case {
        std::string json;
        std::string field;
        std::string expected;
        std::string value; // must not appear
    };
    // This has the 86 characters asked of ads.sdkKey, so its case is refused for the misspelt
    // field name and not for the length.
    const std::string key86(86, 'k');
    const Case cases[] = {
        {R"({"ads":{"sdkKey":"short-secret-key"}})", "ads.sdkKey", "86 characters", "short-secret-key"},
        {R"({"ads":{"android":{"banner":"ABCDEF0123456789"}}})", "ads.android.banner", "16 lower-case hexadecimal",
         "ABCDEF0123456789"},
        {R"({"ads":{"ios":{"rewarded":"0123456789abcdef0"}}})", "ads.ios.rewarded", "16 lower-case",
         "0123456789abcdef0"},
        {R"({"cnSdk":{"appId":"51x3"}})", "cnSdk.appId", "decimal digits", "51x3"},
        {R"({"cnSdk":{"card":{"miniProgramId":"tt-short"}}})", "cnSdk.card.miniProgramId", "18 letters", "tt-short"},
        {R"({"cnSdk":{"card":{"link":"https://x.example/a"}}})", "cnSdk.card.link", "sslocal://", "x.example"},
        {R"j({"storePageUrl":"javascript:alert(1)"})j", "storePageUrl", "http:// or https://", "alert"},
        {R"({"privacyPolicyUrl":"https://a b.example"})", "privacyPolicyUrl", "http:// or https://", "a b"},
        {R"({"attributionKey":7})", "attributionKey", "a string", "7\""},
        {R"({"standIns":{"ads":{"fill":"sometimes"}}})", "standIns.ads.fill", "\"nofill\"", "sometimes"},
        {R"({"standIns":{"ads":{"cardSeconds":0.2}}})", "standIns.ads.cardSeconds", "from 1 to 60", "0.2"},
        {R"({"standIns":{"cnSdk":{"verify":"yes"}}})", "standIns.cnSdk.verify", "true or false", "yes"},
        {R"({"ads":{"sdkkey":")" + key86 + R"("}})", "ads.sdkkey", "not a known setting", key86},
        {R"({"cnSdk":[1]})", "cnSdk", "an object", "[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string e = errorOf(c.json);
        EXPECT_NE(e.find("/data/settings.json"), std::string::npos) << e;
        // The quotes on both sides make the whole dotted path match, so naming a longer or shorter
        // path is not enough.
        EXPECT_NE(e.find("\"" + c.field + "\""), std::string::npos) << e;
        EXPECT_NE(e.find(c.expected), std::string::npos) << e;
        EXPECT_EQ(e.find(c.value), std::string::npos) << e;
    }
}

TEST(SettingsFile, BrokenJsonTellsWhereWithoutQuotingIt) {
    // The comma is missing before "x", on the second line and after the secret has been read, so
    // the message could easily have quoted it.
    const std::string text = "{\n  \"ads\": {\"sdkKey\": \"SECRETSECRET\" \"x\"}\n}";
    const std::string e = errorOf(text);
    EXPECT_NE(e.find("not valid JSON (at line 2"), std::string::npos) << e;
    EXPECT_EQ(e.find("SECRET"), std::string::npos) << e;
    EXPECT_NE(errorOf("[]").find("expected one JSON object"), std::string::npos);
}

TEST(SettingsFile, MissingFileGivesDefaultsAndOneLogLineUnlessNamed) {
    testing_support::TempDir dir;
    engine::LogCapture log;
    const Settings s = SettingsFile::load(dir.path() / "settings.json");
    EXPECT_TRUE(s.secretValues().empty());
    EXPECT_EQ(s.ads.fill, platform::AdFill::Ok);
    EXPECT_EQ(log.count("no settings file at"), 1);
    EXPECT_THROW(SettingsFile::load(dir.path() / "settings.json", true), SettingsError);
    // A folder exists but is no settings file, and a named path must fail for that too.
    EXPECT_THROW(SettingsFile::load(dir.path(), true), SettingsError);
}

TEST(SettingsFile, WrittenFileIsPrivateToThePlayer) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "settings.json";
    Settings s = SettingsFile::load(kExample, true);
    s.ads.fill = platform::AdFill::Slow;
    ::umask(0);
    // With the umask at 0 nothing is masked off, so the 0600 found below must come from write
    // itself. The umask belongs to the whole process and is set back right afterwards.
    SettingsFile::write(file, s);
    ::umask(022);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(SettingsFile::load(file).ads.fill, platform::AdFill::Slow);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

} // namespace
