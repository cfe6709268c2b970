/*
 * Checks how SavedValues turns the contents of a save store into values the game can use. An
 * absent key gives the default silently, a sound value is returned as stored, and a mistyped,
 * out-of-range or unreadable one gives the default with one warning per key. The tests are tables
 * of reader names and expected texts, and read() connects the two by calling the named reader and
 * printing its answer. The fixture gives each test an empty in-memory store and clears the memory
 * of reported keys, which otherwise outlives a single SavedValues object. The last test swaps in a
 * store whose reads all throw.
 */
#include "game/config/SavedValues.h"

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "game/config/SaveKeys.h"
#include "platform/SaveStoreError.h"
#include "platform/SqliteSaveStore.h"

namespace {

using game::config::SavedValues;
using game::config::SaveKeys;
using platform::SaveStore;
using testing::HasSubstr;

constexpr double kInf = std::numeric_limits<double>::infinity();

/// Every reader's answer as text, so that one table can hold them all.
std::string read(const SavedValues& values, const std::string& which) {
    // An empty optional becomes "none". The choice by type is made with if constexpr because
    // returning a bool or a list unconverted would give the lambda a second return type, which
    // does not compile.
    const auto optionalText = [](const auto& value) {
        if (!value)
            return std::string("none");
        if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, std::string>)
            return *value;
        else if constexpr (std::is_same_v<std::decay_t<decltype(*value)>, bool>)
            return std::string(*value ? "true" : "false");
        else
            return testing::PrintToString(*value);
    };
    if (which == "level")
        return std::to_string(values.level());
    // PrintToString gives the short form of a double, "0.5" or "1e+12", where std::to_string would
    // give "0.500000". The tables rely on the short form.
    if (which == "money")
        return testing::PrintToString(values.money());
    if (which == "gem")
        return testing::PrintToString(values.gem());
    if (which == "bg")
        return std::to_string(values.bg());
    if (which == "equippedCone")
        return std::to_string(values.equippedCone());
    if (which == "sessionCount")
        return std::to_string(values.sessionCount());
    if (which == "mysterBoxCount")
        return std::to_string(values.mysterBoxCount());
    if (which == "interstitialCount")
        return std::to_string(values.interstitialCount());
    if (which == "unlockedCones")
        return optionalText(values.unlockedCones());
    if (which == "cohort")
        return optionalText(values.cohort());
    if (which == "cohort2")
        return optionalText(values.cohort2());
    if (which == "gdpr")
        return optionalText(values.gdpr());
    // Puts a whole entry in one text, in the order cream, decoration, cone, procedural or plain,
    // colours: for example "19 9 35 procedural { 5, 4, 3 }".
    if (which == "galleryData_0") {
        const auto entry = values.galleryEntry(0);
        if (!entry)
            return "none";
        return std::to_string(entry->creamID) + " " + std::to_string(entry->decorationID) + " " +
               std::to_string(entry->coneID) + (entry->procedural ? " procedural " : " plain ") +
               testing::PrintToString(entry->colors);
    }
    // A mistyped reader name in a table ends the test with an exception instead of passing
    // unnoticed.
    throw std::logic_error("no reader " + which);
}

// One row of the table of bad values: what to store, which reader to ask and what it must answer.
struct Case {
    const char* reader;
    // A function and not a value, because rows store different types and the gallery row stores
    // several keys.
    std::function<void(SaveStore&)> save;
    // Written the way read() prints the answer.
    const char* expected;
    bool logged; // a warning names the key
};

class SavedValuesTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // Which keys have been reported is remembered outside the SavedValues object. Without this
        // reset, a warning given by an earlier test in the same process would be missing from the
        // counts here.
        SavedValues::forgetReported();
    }
    // The echo setting is static and would otherwise stay off for the tests that follow.
    void TearDown() override { engine::Log::setEcho(true); }

    std::unique_ptr<platform::SqliteSaveStore> store = platform::SqliteSaveStore::openInMemory();
    // List sizes, so valid indices end one below: cones 0 to 35, creams 0 to 19, decorations 0 to
    // 9, colours 0 to 5. The tables below use these edges, for instance cone 35 as sound and 36 as
    // refused.
    SavedValues::Limits limits{36, 20, 10, 6};
};

TEST_F(SavedValuesTest, EveryKeyReadsItsDefaultWhenAbsentAndItsValueWhenSound) {
    const SavedValues values(*store, limits);
    // This default is true, unlike the other flags: an absent key means the first time, and
    // storing "done" turns it to false.
    EXPECT_TRUE(values.firstTime());
    EXPECT_FALSE(values.hapticOn());
    EXPECT_FALSE(values.ratingGiven());
    EXPECT_FALSE(values.interstitialMilestone(10));
    const std::vector<std::pair<const char*, const char*>> defaults = {
        {"level", "1"},
        {"money", "0"},
        {"gem", "0"},
        {"bg", "0"},
        {"equippedCone", "0"},
        {"sessionCount", "0"},
        {"mysterBoxCount", "0"},
        {"interstitialCount", "0"},
        {"unlockedCones", "none"},
        {"cohort", "none"},
        {"cohort2", "none"},
        {"gdpr", "none"},
        {"galleryData_0", "none"},
    };
    // Captures until the end of the test, so the second check for an empty log covers the sound
    // values too.
    engine::LogCapture log;
    for (const auto& [reader, expected] : defaults)
        EXPECT_EQ(read(values, reader), expected) << reader;
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines().empty()) << "an absent key is normal, not a problem: " << log.lines().front();
    EXPECT_EQ(values.galleryCount(), 0);

    store->save(SaveKeys::firstTime, SaveKeys::done);
    // An arbitrary text: hapticOn() is expected to be true for it as well, not just for one
    // special word.
    store->save(SaveKeys::haptic, "anything");
    store->save(SaveKeys::ratingGiven, true);
    store->save(SaveKeys::interstitialMilestone10, SaveKeys::done);
    store->save(SaveKeys::level, 12);
    store->save(SaveKeys::money, 0.5);
    store->save(SaveKeys::gem, 1e12);
    store->save(SaveKeys::bg, 3);
    store->save(SaveKeys::equippedCone, 35);
    // 4 sessions and 5 boxes are the highest values still accepted; the next test stores 5 and 6
    // and gets the default.
    store->save(SaveKeys::sessionCount, 4);
    store->save(SaveKeys::mysterBoxCount, 5);
    store->save(SaveKeys::interstitialCount, 31);
    // Deliberately unsorted, to show that the reader keeps the stored order.
    store->saveIntList(SaveKeys::unlockedCones, {0, 35, 7});
    store->save(SaveKeys::cohort, SaveKeys::cohort_0);
    store->save(SaveKeys::cohort2, SaveKeys::cohort_3);
    store->save(SaveKeys::gdpr, false);
    // Entries 1 and 3 get a cream only, which is enough for an entry to count as existing.
    for (int n : {0, 1, 3})
        store->save(SaveKeys::galleryTag(n, SaveKeys::creamID), 19);
    store->save(SaveKeys::galleryTag(0, SaveKeys::decorationID), 9);
    store->save(SaveKeys::galleryTag(0, SaveKeys::coneID), 35);
    store->save(SaveKeys::galleryTag(0, SaveKeys::procedural), true);
    // Stores 5, 4 and 3, three different values, so that swapped slots would be noticed.
    for (int slot = 0; slot < 3; ++slot)
        store->save(SaveKeys::galleryTag(0, SaveKeys::galleryColorTag(slot)), 5 - slot);
    // The same object that answered with defaults now sees the new values, so SavedValues has to
    // read the store on each call and may not cache.
    EXPECT_FALSE(values.firstTime());
    EXPECT_TRUE(values.hapticOn());
    EXPECT_TRUE(values.ratingGiven());
    EXPECT_TRUE(values.interstitialMilestone(10));
    EXPECT_FALSE(values.interstitialMilestone(20));
    const std::vector<std::pair<const char*, const char*>> sound = {
        {"level", "12"},
        {"money", "0.5"},
        {"gem", "1e+12"},
        {"bg", "3"},
        {"equippedCone", "35"},
        {"sessionCount", "4"},
        {"mysterBoxCount", "5"},
        {"interstitialCount", "31"},
        {"unlockedCones", "{ 0, 35, 7 }"},
        {"cohort", "cohort_0"},
        {"cohort2", "cohort_3"},
        {"gdpr", "false"},
        {"galleryData_0", "19 9 35 procedural { 5, 4, 3 }"},
    };
    for (const auto& [reader, expected] : sound)
        EXPECT_EQ(read(values, reader), expected) << reader;
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // Entries 0 and 1 exist, 2 does not: the gallery ends before 3.
    EXPECT_EQ(values.galleryCount(), 2);
}

TEST_F(SavedValuesTest, AMistypedOrOutOfRangeValueIsLoggedOnceAndReadAsTheDefault) {
    // Builds the save step for a single key. The type of the value picks the overload of save,
    // which is how a row stores a wrong type; lists need saveIntList.
    const auto atKey = [](const char* key, auto value) {
        return [key, value](SaveStore& s) {
            if constexpr (std::is_same_v<decltype(value), std::vector<int>>)
                s.saveIntList(key, value);
            else
                s.save(key, value);
        };
    };
    // Types are matched strictly: 7.0 is no level and the int 100 is no amount of money, though
    // both could be converted. A list is filtered instead of dropped: with 36 cones, {0, 40, -1,
    // 5} reads as { 0, 5 }. Within a key the order of rows matters, since the first bad value
    // decides the logged message.
    const std::vector<Case> cases = {
        {"level", atKey(SaveKeys::level, 0), "1", true},
        {"level", atKey(SaveKeys::level, -5), "1", true},
        {"level", atKey(SaveKeys::level, std::string("7")), "1", true},
        {"level", atKey(SaveKeys::level, 7.0), "1", true},
        {"money", atKey(SaveKeys::money, -1.0), "0", true},
        {"money", atKey(SaveKeys::money, kInf), "0", true},
        {"money", atKey(SaveKeys::money, -kInf), "0", true},
        {"money", atKey(SaveKeys::money, 100), "0", true},
        {"gem", atKey(SaveKeys::gem, -0.25), "0", true},
        {"gem", atKey(SaveKeys::gem, std::vector<int>{5}), "0", true},
        {"bg", atKey(SaveKeys::bg, -1), "0", true},
        {"bg", atKey(SaveKeys::bg, true), "0", true},
        {"equippedCone", atKey(SaveKeys::equippedCone, 36), "0", true},
        {"equippedCone", atKey(SaveKeys::equippedCone, -1), "0", true},
        {"sessionCount", atKey(SaveKeys::sessionCount, 5), "0", true},
        {"mysterBoxCount", atKey(SaveKeys::mysterBoxCount, 6), "0", true},
        {"mysterBoxCount", atKey(SaveKeys::mysterBoxCount, -1), "0", true},
        {"interstitialCount", atKey(SaveKeys::interstitialCount, -3), "0", true},
        {"unlockedCones", atKey(SaveKeys::unlockedCones, 3), "none", true},
        {"unlockedCones", atKey(SaveKeys::unlockedCones, std::vector<int>{0, 40, -1, 5}), "{ 0, 5 }", true},
        {"cohort", atKey(SaveKeys::cohort, std::string("cohort_9")), "none", true},
        {"cohort", atKey(SaveKeys::cohort, 1), "none", true},
        {"cohort2", atKey(SaveKeys::cohort2, std::string("cohort_0")), "none", true},
        {"gdpr", atKey(SaveKeys::gdpr, std::string("yes")), "none", true},
        // A gallery entry whose values are of another type or point outside the game's lists.
        {"galleryData_0",
         [](SaveStore& s) {
             s.save(SaveKeys::galleryTag(0, SaveKeys::creamID), std::string("2"));
             // One past the last decoration, which is 9.
             s.save(SaveKeys::galleryTag(0, SaveKeys::decorationID), 10);
             s.save(SaveKeys::galleryTag(0, SaveKeys::coneID), -4);
             // The one sound value of this entry. It must survive, showing that bad neighbours do
             // not spoil the rest of the entry.
             s.save(SaveKeys::galleryTag(0, SaveKeys::procedural), true);
             s.save(SaveKeys::galleryTag(0, SaveKeys::color1), 6);
             // A double where an int belongs. color3 is not stored at all, which in an existing
             // entry is reported as missing.
             s.save(SaveKeys::galleryTag(0, SaveKeys::color2), 1.5);
         },
         "0 0 0 procedural { 0, 0, 0 }", true},
    };
    engine::LogCapture log;
    std::map<std::string, int> casesPerKey;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.reader) + " expecting " + c.expected);
        // The reader's name is also the key's text, so it serves to remove the value left by the
        // previous row and, further down, to find the warnings.
        store->deleteKey(c.reader);
        c.save(*store);
        // Twice, and through a second reader as the next scene start would: logged once in all.
        EXPECT_EQ(read(SavedValues(*store, limits), c.reader), c.expected);
        EXPECT_EQ(read(SavedValues(*store, limits), c.reader), c.expected);
        ++casesPerKey[c.reader];
    }
    // A gallery entry is reported under its tagged keys and not under the record's name, so the
    // six bad tags take its place. The procedural tag is left out because its value was sound.
    casesPerKey.erase("galleryData_0");
    for (const char* tag : {"creamID", "decorationID", "coneID", "color1", "color2", "color3"})
        casesPerKey[std::string("galleryData_0?tag=") + tag] = 1;
    // For example, "level" has four bad rows read twice each, eight reads in all, and still one
    // line in the log.
    for (const auto& [key, count] : casesPerKey) {
        SCOPED_TRACE(key);
        EXPECT_EQ(log.count("saved value \"" + key + "\""), 1) << "logged once per key, whatever the problem";
    }
    EXPECT_EQ(log.count("galleryData_0?tag=color3\" is missing"), 1);
    // Level was first stored as 0, so the message speaks of the range although later rows had a
    // wrong type.
    EXPECT_EQ(
        log.count("saved value \"level\" is 0, expected a level of 1 or more; the game uses its default"), 1);
    EXPECT_EQ(log.count("saved value \"money\" holds int instead of double"), 0) << "money was first -1";
}

/// A store whose every call fails, as a store whose disk went away would.
class BrokenStore final : public SaveStore {
public:
    using SaveStore::save;
    // Because of [[noreturn]], overrides that return a value can consist of this call alone, with
    // no return statement.
    [[noreturn]] static void fail() {
        throw platform::SaveStoreError({}, "save store: disk I/O error",
                                       platform::SaveStoreError::Kind::Storage);
    }
    void transaction(const std::function<void()>&) override { fail(); }
    bool exists(const std::string&) const override { fail(); }
    void save(const std::string&, const std::string&) override { fail(); }
    void save(const std::string&, int) override { fail(); }
    void save(const std::string&, double) override { fail(); }
    void save(const std::string&, bool) override { fail(); }
    void saveIntList(const std::string&, const std::vector<int>&) override { fail(); }
    void saveImage(const std::string&, const engine::RgbaImage&) override { fail(); }
    void saveImageAsync(const std::string&, engine::RgbaImage, Alongside, ImageSaved) override { fail(); }
    // poll, pendingImageSaves and flush do not throw. No image save can ever start in this store,
    // so there is nothing to wait for.
    void poll() override {}
    size_t pendingImageSaves() const override { return 0; }
    void flush() override {}
    std::string loadString(const std::string&) const override { fail(); }
    int loadInt(const std::string&) const override { fail(); }
    double loadDouble(const std::string&) const override { fail(); }
    bool loadBool(const std::string&) const override { fail(); }
    std::vector<int> loadIntList(const std::string&) const override { fail(); }
    engine::RgbaImage loadImage(const std::string&) const override { fail(); }
    void deleteKey(const std::string&) override { fail(); }
    std::vector<std::string> keys() const override { fail(); }
    std::optional<platform::SaveValueType> typeOf(const std::string&) const override { fail(); }
};

TEST_F(SavedValuesTest, AStoreThatCannotBeReadGivesDefaultsAndNeverThrows) {
    BrokenStore broken;
    const SavedValues values(broken, limits);
    engine::LogCapture log;
    for (const char* reader :
         {"level", "money", "gem", "bg", "equippedCone", "sessionCount", "mysterBoxCount",
          "interstitialCount", "unlockedCones", "cohort", "cohort2", "gdpr", "galleryData_0"})
        EXPECT_NO_THROW(read(values, reader)) << reader;
    // Reads level a second time after the loop, which the count of one warning at the end depends
    // on.
    EXPECT_EQ(values.level(), 1);
    EXPECT_EQ(values.money(), 0.0);
    EXPECT_TRUE(values.firstTime());
    EXPECT_FALSE(values.hapticOn());
    // The count has to end at 0 when the store fails, not pass the error on or go on searching.
    EXPECT_EQ(values.galleryCount(), 0);
    // The text of the store's own exception must reach the log, so that the cause can be found
    // there.
    EXPECT_GE(log.count("disk I/O error"), 1);
    EXPECT_EQ(log.count("saved value \"level\" cannot be read"), 1);
}

} // namespace
