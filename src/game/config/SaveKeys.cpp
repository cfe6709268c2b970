/*
 * Builds the numbered and tagged key texts of the save store, and goes the other way from a key
 * text to the type of value kept under it. The builders join the constants of SaveKeys, while
 * typeOf and isGalleryRecord take texts apart with the same constants and one shared number
 * parser, so a changed prefix or separator reaches both directions. Nothing here touches a store
 * or keeps state.
 */
#include "game/config/SaveKeys.h"

#include <cassert>

namespace game::config {
namespace {

using platform::SaveValueType;

// A gallery entry number as the game writes it: decimal, no sign, no leading zeros, 0..998.
std::optional<int> parseEntryNumber(std::string_view text) {
    // Three digits at most keep the sum below far from overflow. "0" passes, but "007" and "1000"
    // are refused, so an entry has one spelling only.
    if (text.empty() || text.size() > 3 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // "42" gives 4, then 4 * 10 + 2 = 42.
        n = n * 10 + (c - '0');
    }
    if (n >= SaveKeys::galleryCapacity)
        return std::nullopt;
    return n;
}

std::optional<SaveValueType> galleryTagType(std::string_view tag) {
    if (tag == SaveKeys::creamID || tag == SaveKeys::decorationID || tag == SaveKeys::coneID ||
        tag == SaveKeys::color1 || tag == SaveKeys::color2 || tag == SaveKeys::color3)
        return SaveValueType::Int;
    if (tag == SaveKeys::procedural)
        return SaveValueType::Bool;
    return std::nullopt;
}

} // namespace

std::string SaveKeys::tagged(std::string_view record, std::string_view tag) {
    std::string key(record);
    key += tagSeparator;
    key += tag;
    return key;
}

std::string SaveKeys::galleryRecord(int n) {
    // With asserts compiled out, -1 would give "galleryData_-1", a text that typeOf and
    // isGalleryRecord do not accept.
    assert(n >= 0 && "gallery entries are numbered from 0");
    return galleryRecordPrefix + std::to_string(n);
}

std::string SaveKeys::galleryTag(int n, std::string_view tag) {
    return tagged(galleryRecord(n), tag);
}

std::string SaveKeys::galleryImage(int n) {
    assert(n >= 0 && "gallery entries are numbered from 0");
    return galleryImagePrefix + std::to_string(n) + imageSuffix;
}

const char* SaveKeys::galleryColorTag(int slot) {
    assert(slot >= 0 && slot <= 2 && "tap slots are 0, 1 and 2");
    static constexpr const char* tags[3] = {color1, color2, color3};
    // The slot indexes the array directly, so its range is the caller's duty once asserts are
    // compiled out.
    return tags[slot];
}

std::string SaveKeys::interstitialMilestone(int milestone) {
    assert((milestone == 10 || milestone == 20 || milestone == 30) && "milestones are 10, 20 and 30");
    return tagged(interstitialMilestoneRecord, std::to_string(milestone));
}

std::optional<SaveValueType> SaveKeys::typeOf(std::string_view key) {
    struct Plain {
        const char* key;
        SaveValueType type;
    };
    static constexpr Plain plain[] = {
        {firstTime, SaveValueType::String},
        {haptic, SaveValueType::String},
        {unlockedCones, SaveValueType::IntList},
        {equippedCone, SaveValueType::Int},
        {cohort, SaveValueType::String},
        {cohort2, SaveValueType::String},
        {ratingGiven, SaveValueType::Bool},
        {sessionCount, SaveValueType::Int},
        {level, SaveValueType::Int},
        {money, SaveValueType::Double},
        {gem, SaveValueType::Double},
        {bg, SaveValueType::Int},
        {mysterBoxCount, SaveValueType::Int},
        {gdpr, SaveValueType::Bool},
        {interstitialCount, SaveValueType::Int},
        {mute, SaveValueType::Bool},
        {interstitialMilestone10, SaveValueType::String},
        {interstitialMilestone20, SaveValueType::String},
        {interstitialMilestone30, SaveValueType::String},
    };
    for (const Plain& p : plain)
        if (key == p.key)
            return p.type;

    const std::string_view recordPrefix = galleryRecordPrefix;
    if (key.starts_with(recordPrefix)) {
        std::string_view rest = key.substr(recordPrefix.size());
        // For "galleryData_12?tag=coneID" the rest is "12?tag=coneID" and the separator stands at
        // 2. Without a separator find gives npos, and substr then takes the whole rest as the
        // number.
        const size_t separator = rest.find(tagSeparator);
        if (!parseEntryNumber(rest.substr(0, separator)))
            return std::nullopt;
        if (separator == std::string_view::npos)
            return std::nullopt;
        return galleryTagType(rest.substr(separator + std::string_view(tagSeparator).size()));
    }

    const std::string_view imagePrefix = galleryImagePrefix;
    const std::string_view suffix = imageSuffix;
    // The length test demands at least one character between prefix and suffix and keeps the
    // subtraction below from wrapping. "galleryImg_7.png" has 16 characters, and 16 - 11 - 4
    // leaves 1.
    if (key.starts_with(imagePrefix) && key.ends_with(suffix) &&
        key.size() > imagePrefix.size() + suffix.size()) {
        const std::string_view number =
            key.substr(imagePrefix.size(), key.size() - imagePrefix.size() - suffix.size());
        if (parseEntryNumber(number))
            return SaveValueType::Image;
    }
    return std::nullopt;
}

// A tagged key is refused too, because a rest such as "3?tag=coneID" is longer than the three
// digits parseEntryNumber takes.
bool SaveKeys::isGalleryRecord(std::string_view key) {
    const std::string_view prefix = galleryRecordPrefix;
    return key.starts_with(prefix) && parseEntryNumber(key.substr(prefix.size())).has_value();
}

} // namespace game::config
