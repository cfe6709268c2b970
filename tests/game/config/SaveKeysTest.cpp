/*
 * Pins down the texts of the save keys, the type of value each key holds, and that a store keeps
 * the keys apart. The spelling tests compare constants and built keys with literals, and two
 * tables feed typeOf and isGalleryRecord both written forms and near misses. The last test writes
 * keys to an in-memory SQLite store through saveAsTheGameDoes and reads back their presence and
 * type. Both that helper and the final comparison ask typeOf, so the last test would agree with a
 * wrong type; the literal table in the typeOf test is what fixes the types.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/config/SaveKeys.h"
#include "platform/SqliteSaveStore.h"

namespace {

using game::config::SaveKeys;
using platform::SaveValueType;

// The expected side is written out as literals, never built from SaveKeys, so an edited constant
// fails here. Odd spellings such as "mysterBoxCount" are the stored ones and have to stay.
TEST(SaveKeys, StoredTextsAreSpelledAsPlayersStoresHoldThem) {
    // stored data: a changed letter would lose every player's progress under that key
    const std::pair<std::string, std::string> texts[] = {
        {SaveKeys::firstTime, "firstTime"},
        {SaveKeys::haptic, "haptic"},
        {SaveKeys::unlockedCones, "unlockedCones"},
        {SaveKeys::equippedCone, "equippedCone"},
        {SaveKeys::cohort, "cohort"},
        {SaveKeys::cohort2, "cohort2"},
        {SaveKeys::ratingGiven, "ratingGiven"},
        {SaveKeys::sessionCount, "sessionCount"},
        {SaveKeys::level, "level"},
        {SaveKeys::money, "money"},
        {SaveKeys::gem, "gem"},
        {SaveKeys::bg, "bg"},
        {SaveKeys::mysterBoxCount, "mysterBoxCount"},
        {SaveKeys::gdpr, "gdpr"},
        {SaveKeys::interstitialCount, "interstitialCount"},
        {SaveKeys::mute, "mute"},
        {SaveKeys::interstitialMilestone10, "interstitialcount?tag=10"},
        {SaveKeys::interstitialMilestone20, "interstitialcount?tag=20"},
        {SaveKeys::interstitialMilestone30, "interstitialcount?tag=30"},
        {SaveKeys::done, "done"},
        {SaveKeys::on, "on"},
        {SaveKeys::cohort_0, "cohort_0"},
        {SaveKeys::cohort_1, "cohort_1"},
        {SaveKeys::cohort_2, "cohort_2"},
        {SaveKeys::cohort_3, "cohort_3"},
    };
    // The pairs hold std::string, so the comparison is by characters and not by the address of a
    // constant.
    for (const auto& [actual, expected] : texts)
        EXPECT_EQ(actual, expected);
}

TEST(SaveKeys, NumberedKeysAreDecimalWithoutLeadingZeros) {
    // 0 and 998 are the ends of the range that isGalleryRecord accepts; 999 is refused in the
    // tests below.
    EXPECT_EQ(SaveKeys::galleryRecord(0), "galleryData_0");
    EXPECT_EQ(SaveKeys::galleryRecord(998), "galleryData_998");
    EXPECT_EQ(SaveKeys::galleryTag(3, SaveKeys::coneID), "galleryData_3?tag=coneID");
    EXPECT_EQ(SaveKeys::galleryTag(10, SaveKeys::creamID), "galleryData_10?tag=creamID");
    EXPECT_EQ(SaveKeys::galleryTag(7, SaveKeys::decorationID), "galleryData_7?tag=decorationID");
    EXPECT_EQ(SaveKeys::galleryTag(0, SaveKeys::procedural), "galleryData_0?tag=procedural");
    EXPECT_EQ(SaveKeys::galleryImage(3), "galleryImg_3.png");
    EXPECT_EQ(SaveKeys::galleryImage(120), "galleryImg_120.png");
    // The general form behind the gallery and milestone keys: record, then "?tag=", then the tag's
    // name.
    EXPECT_EQ(SaveKeys::tagged("record", "name"), "record?tag=name");
}

// Slots count from 0 but the stored tags count from 1, so slot 2 is stored under "color3".
TEST(SaveKeys, FlavourTagsFollowTapSlotsAndMilestonesUseTheLowerCaseRecord) {
    EXPECT_STREQ(SaveKeys::galleryColorTag(0), "color1");
    EXPECT_STREQ(SaveKeys::galleryColorTag(1), "color2");
    EXPECT_STREQ(SaveKeys::galleryColorTag(2), "color3");
    EXPECT_EQ(SaveKeys::galleryTag(4, SaveKeys::galleryColorTag(2)), "galleryData_4?tag=color3");
    for (int m : {10, 20, 30}) {
        const std::string key = SaveKeys::interstitialMilestone(m);
        EXPECT_EQ(key, "interstitialcount?tag=" + std::to_string(m));
        // rfind with position 0 can match only at the start of the key, so a result of 0 would
        // mean the key begins with "interstitialCount". The comparison is case sensitive, and
        // "interstitialcount" already differs at the c.
        EXPECT_NE(key.rfind(SaveKeys::interstitialCount, 0), 0u)
            << "must not live under the counter's record";
    }
}

TEST(SaveKeys, TypeOfKnowsEveryKeyFormAndRefusesLookalikes) {
    struct Case {
        std::string key;
        std::optional<SaveValueType> type;
    };
    // Each lookalike breaks one rule of the written form: letter case, spelling, a milestone other
    // than 10, 20 or 30, a leading zero, a number outside 0 to 998, an unknown or empty tag, or
    // another file extension.
    const Case cases[] = {
        {"firstTime", SaveValueType::String},
        {"unlockedCones", SaveValueType::IntList},
        {"equippedCone", SaveValueType::Int},
        {"ratingGiven", SaveValueType::Bool},
        {"money", SaveValueType::Double},
        {"gem", SaveValueType::Double},
        {"level", SaveValueType::Int},
        {"mysterBoxCount", SaveValueType::Int},
        {"haptic", SaveValueType::String},
        {"gdpr", SaveValueType::Bool},
        {"interstitialCount", SaveValueType::Int},
        {"mute", SaveValueType::Bool},
        {"interstitialcount?tag=20", SaveValueType::String},
        {SaveKeys::galleryTag(5, SaveKeys::creamID), SaveValueType::Int},
        {SaveKeys::galleryTag(5, SaveKeys::coneID), SaveValueType::Int},
        {SaveKeys::galleryTag(5, SaveKeys::procedural), SaveValueType::Bool},
        {SaveKeys::galleryTag(5, SaveKeys::color3), SaveValueType::Int},
        {SaveKeys::galleryImage(42), SaveValueType::Image},
        // lookalikes the game never writes
        {"Money", std::nullopt},
        {"mysteryBoxCount", std::nullopt},
        {"interstitialcount?tag=40", std::nullopt},
        {"interstitialCount?tag=10", std::nullopt},
        {"galleryData_", std::nullopt},
        {"galleryData_03", std::nullopt},
        {"galleryData_999", std::nullopt},
        {"galleryData_-1", std::nullopt},
        {"galleryData_3?tag=colour1", std::nullopt},
        {"galleryData_3?tag=", std::nullopt},
        {"galleryImg_.png", std::nullopt},
        {"galleryImg_07.png", std::nullopt},
        {"galleryImg_3.jpg", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveKeys::typeOf(c.key), c.type) << c.key;
}

TEST(SaveKeys, GalleryRecordNamesAreRecognisedOnlyInTheWrittenForm) {
    const std::pair<std::string, bool> cases[] = {
        {SaveKeys::galleryRecord(0), true},
        {SaveKeys::galleryRecord(998), true},
        {"galleryData_999", false},
        {"galleryData_01", false},
        {"galleryData_3?tag=coneID", false},
        {"galleryImg_3.png", false},
        {"galleryData_", false},
        {"galleryData_x", false},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(SaveKeys::isGalleryRecord(key), expected) << key;
        // A record name is only the part its tagged keys share, so a key is either a record or has
        // a type, not both.
        if (expected) {
            EXPECT_EQ(SaveKeys::typeOf(key), std::nullopt) << "a record holds no value of its own";
        }
    }
}

// Writes a value of the key's own type, as the game would.
void saveAsTheGameDoes(platform::SaveStore& store, const std::string& key) {
    // The key must be one typeOf knows, because an empty optional must not be dereferenced. There
    // is no default branch: a new SaveValueType without a case here would write nothing, and the
    // exists check of the test below would then fail.
    switch (*SaveKeys::typeOf(key)) {
    case SaveValueType::String:
        // The explicit std::string picks the text overload of save whatever type the constant has.
        store.save(key, std::string(SaveKeys::done));
        break;
    case SaveValueType::Int:
        store.save(key, 3);
        break;
    case SaveValueType::Double:
        store.save(key, 12.5);
        break;
    case SaveValueType::Bool:
        store.save(key, true);
        break;
    case SaveValueType::IntList:
        store.saveIntList(key, {0});
        break;
    case SaveValueType::Image:
        store.saveImage(key, engine::RgbaImage(2, 2));
        break;
    }
}

// Writes 41 keys, 17 named ones and 8 for each of three gallery numbers, then checks that none has
// replaced or hidden another.
TEST(SaveKeys, StoreKeepsEveryKeyApartWithItsType) {
    auto store = platform::SqliteSaveStore::openInMemory();
    std::vector<std::string> keys = {
        SaveKeys::firstTime,
        SaveKeys::haptic,
        SaveKeys::unlockedCones,
        SaveKeys::equippedCone,
        SaveKeys::cohort,
        SaveKeys::cohort2,
        SaveKeys::ratingGiven,
        SaveKeys::sessionCount,
        SaveKeys::level,
        SaveKeys::money,
        SaveKeys::gem,
        SaveKeys::bg,
        SaveKeys::mysterBoxCount,
        SaveKeys::gdpr,
        SaveKeys::mute,
        SaveKeys::interstitialMilestone(10),
        SaveKeys::interstitialMilestone(30),
    };
    // The gaps between these numbers matter: records 2 and 99 are expected to be absent further
    // down.
    for (int n : {0, 1, 998}) {
        for (const char* tag :
             {SaveKeys::creamID, SaveKeys::decorationID, SaveKeys::coneID, SaveKeys::procedural})
            keys.push_back(SaveKeys::galleryTag(n, tag));
        for (int slot = 0; slot < 3; ++slot)
            keys.push_back(SaveKeys::galleryTag(n, SaveKeys::galleryColorTag(slot)));
        keys.push_back(SaveKeys::galleryImage(n));
    }
    // All keys are written before the first is read, so a save that overwrote another key's value
    // with another type shows up in the second loop.
    for (const std::string& key : keys)
        saveAsTheGameDoes(*store, key);

    for (const std::string& key : keys) {
        EXPECT_TRUE(store->exists(key)) << key;
        EXPECT_EQ(store->typeOf(key), SaveKeys::typeOf(key)) << key;
    }
    // records exist through their tagged values, and only those that were written
    EXPECT_TRUE(store->exists(SaveKeys::galleryRecord(0)));
    EXPECT_TRUE(store->exists(SaveKeys::galleryRecord(998)));
    EXPECT_FALSE(store->exists(SaveKeys::galleryRecord(2)));
    // "galleryData_99" is the beginning of "galleryData_998", so a lookup by bare prefix would
    // wrongly find it.
    EXPECT_FALSE(store->exists(SaveKeys::galleryRecord(99)));
    // the milestones' record differs from the counter only by the case of one letter
    EXPECT_TRUE(store->exists(SaveKeys::interstitialMilestoneRecord));
    // The counter is left out of the keys above on purpose. If it were found here, the store would
    // be comparing names without regard to case.
    EXPECT_FALSE(store->exists(SaveKeys::interstitialCount));
    EXPECT_FALSE(store->exists(SaveKeys::interstitialMilestone(20)));
}

} // namespace
