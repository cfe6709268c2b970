#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/SaveValueType.h"

namespace game::config {

/// Every key of the save store with the texts of the values that are fixed, and the builders of the
/// numbered keys. Keys and value texts are stored data: they are spelled exactly as players' stores hold
/// them, misspellings ("mysterBoxCount", the lower-case "interstitialcount" milestones) included.
/// A missing key always means its default below; nothing requires a key to exist.
struct SaveKeys {
    // ---- plain keys: type, value when absent ----

    /// string, always "done"; absent on the first launch (which also marks the ad session as first).
    static constexpr const char* firstTime = "firstTime";
    /// string, always "on"; present means haptics on, absent means off (the value is never read).
    static constexpr const char* haptic = "haptic";
    /// list of int: owned cone ids in the order won; absent means no cone owned (the first run saves [0]).
    static constexpr const char* unlockedCones = "unlockedCones";
    /// int: cone shown from the next scene start; absent means 0.
    static constexpr const char* equippedCone = "equippedCone";
    /// string "cohort_0" or "cohort_1": first A/B cohort, drawn and saved when absent; "cohort_0" plays the
    /// old configuration (no gems, no cone shop, no mystery box).
    static constexpr const char* cohort = "cohort";
    /// string "cohort_2" or "cohort_3": second A/B cohort, drawn and saved when absent; "cohort_2" keeps the
    /// consent panel's play button disabled until consent is ticked.
    static constexpr const char* cohort2 = "cohort2";
    /// bool, always true: the rating prompt has been answered; absent means still to be asked.
    static constexpr const char* ratingGiven = "ratingGiven";
    /// int 1..4: scene starts since the rating panel was last shown; absent means 0.
    static constexpr const char* sessionCount = "sessionCount";
    /// int: next level to play, from 1; absent means 1.
    static constexpr const char* level = "level";
    /// double: money balance, never negative; absent means 0.
    static constexpr const char* money = "money";
    /// double: gem balance, never negative; absent means 0.
    static constexpr const char* gem = "gem";
    /// int: shop upgrades bought; absent means 0.
    static constexpr const char* bg = "bg";
    /// int: completed levels towards the next mystery box; absent means 0.
    static constexpr const char* mysterBoxCount = "mysterBoxCount";
    /// bool: ad-personalisation consent; absent means the consent panel is still to be shown where needed.
    static constexpr const char* gdpr = "gdpr";
    /// int: interstitials shown since install; absent means 0.
    static constexpr const char* interstitialCount = "interstitialCount";
    /// bool: true silences the sound; absent (a new install, a store from before sound) means sound on.
    static constexpr const char* mute = "mute";

    // ---- interstitial milestones: string, always "done"; absent means not yet reported ----

    /// Record of the milestone flags; lower-case c, a different record from interstitialCount.
    static constexpr const char* interstitialMilestoneRecord = "interstitialcount";
    static constexpr const char* interstitialMilestone10 = "interstitialcount?tag=10";
    static constexpr const char* interstitialMilestone20 = "interstitialcount?tag=20";
    static constexpr const char* interstitialMilestone30 = "interstitialcount?tag=30";

    // ---- values of absent keys ----

    static constexpr int defaultLevel = 1;             ///< level
    static constexpr double defaultMoney = 0.0;        ///< money
    static constexpr double defaultGem = 0.0;          ///< gem
    static constexpr int defaultBg = 0;                ///< bg
    static constexpr int defaultEquippedCone = 0;      ///< equippedCone
    static constexpr int defaultSessionCount = 0;      ///< sessionCount
    static constexpr int defaultMysterBoxCount = 0;    ///< mysterBoxCount
    static constexpr int defaultInterstitialCount = 0; ///< interstitialCount
    /// unlockedCones as the first run saves it: the first cone only.
    static constexpr int firstRunCone = 0;

    // ---- fixed value texts ----

    static constexpr const char* done = "done"; ///< value of firstTime and of the milestones
    static constexpr const char* on = "on";     ///< value of haptic
    static constexpr const char* cohort_0 = "cohort_0";
    static constexpr const char* cohort_1 = "cohort_1";
    static constexpr const char* cohort_2 = "cohort_2";
    static constexpr const char* cohort_3 = "cohort_3";

    // ---- gallery entries ----
    // Entry n (0..998) is the record "galleryData_<n>" with tagged values, and the picture
    // "galleryImg_<n>.png". Entries are numbered from 0 without gaps; nothing deletes one.

    static constexpr int galleryCapacity = 999; ///< entries 0 to 998
    static constexpr const char* tagSeparator = "?tag=";
    static constexpr const char* galleryRecordPrefix = "galleryData_";
    static constexpr const char* galleryImagePrefix = "galleryImg_";
    static constexpr const char* imageSuffix = ".png";

    static constexpr const char* creamID = "creamID";           ///< int: levelId of the level shown
    static constexpr const char* decorationID = "decorationID"; ///< int: index into the scene's decorations
    static constexpr const char* coneID = "coneID";             ///< int: cone id
    static constexpr const char* procedural = "procedural";     ///< bool, always true: a generated level
    static constexpr const char* color1 = "color1"; ///< int: flavour index of tap slot 0 (generated)
    static constexpr const char* color2 = "color2"; ///< int: flavour index of tap slot 1 (generated)
    static constexpr const char* color3 = "color3"; ///< int: flavour index of tap slot 2 (generated)

    /// "record?tag=tag": one tagged value inside a record.
    static std::string tagged(std::string_view record, std::string_view tag);
    /// "galleryData_<n>", n in decimal without leading zeros; n must be 0 or more.
    static std::string galleryRecord(int n);
    /// "galleryData_<n>?tag=<tag>", e.g. galleryTag(3, SaveKeys::coneID) is "galleryData_3?tag=coneID".
    static std::string galleryTag(int n, std::string_view tag);
    /// "galleryImg_<n>.png": the 1024 × 1024 picture of gallery entry n.
    static std::string galleryImage(int n);
    /// The flavour tag of a tap slot 0..2 of a generated level: "color1", "color2" or "color3".
    static const char* galleryColorTag(int slot);
    /// "interstitialcount?tag=<milestone>" for the milestones 10, 20 and 30.
    static std::string interstitialMilestone(int milestone);

    /// The type of the value the game keeps under a key, for every key above including the numbered
    /// gallery forms (numbers 0..998 in decimal without leading zeros); none for a key the game does not
    /// use and for a bare gallery record name, which holds no value of its own.
    static std::optional<platform::SaveValueType> typeOf(std::string_view key);
    /// Whether the key is the record name of a gallery entry, "galleryData_<n>" with n 0..998.
    static bool isGalleryRecord(std::string_view key);
};

} // namespace game::config
