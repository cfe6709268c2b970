#pragma once

#include <array>
#include <cstdint>

namespace engine {

/// The sound effects of the game. Each is made by the platform's synthesiser when the audio starts; the
/// pour is the only loop, the rest play once.
enum class SoundId : uint8_t {
    Pour,        ///< the soft flow of cream while any tap is held (a loop)
    TapPress,    ///< a tap goes down
    TapRelease,  ///< a tap comes back up
    StarLit,     ///< a star of the match lights
    Coins,       ///< money paid out
    MysteryBox,  ///< the mystery box opens
    Purchase,    ///< something bought in a shop
    ButtonClick, ///< a UI button clicked
    GemArrive,   ///< one gem arrives in the balance (a short tick)
};

/// Number of sound effects.
inline constexpr int kSoundCount = 9;

/// Every sound effect in declaration order.
inline constexpr std::array<SoundId, kSoundCount> kAllSounds = {
    SoundId::Pour,       SoundId::TapPress, SoundId::TapRelease,  SoundId::StarLit,  SoundId::Coins,
    SoundId::MysteryBox, SoundId::Purchase, SoundId::ButtonClick, SoundId::GemArrive};

/// The lower-case name of a sound ("pour", "tapPress", ...), for logs and file names.
constexpr const char* soundName(SoundId id) {
    constexpr const char* names[kSoundCount] = {"pour",       "tapPress", "tapRelease",  "starLit",  "coins",
                                                "mysteryBox", "purchase", "buttonClick", "gemArrive"};
    const auto i = static_cast<int>(id);
    return i >= 0 && i < kSoundCount ? names[i] : "unknown";
}

} // namespace engine
