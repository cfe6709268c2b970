#pragma once

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/SaveStore.h"

namespace game::config {

/// Reads every key of `SaveKeys` from the save store with its default: an absent key gives the value the
/// game uses for it; a key holding another type, or a value outside its range (a level below 1, a cone id
/// outside the shop, a negative or non-finite balance, ...), is written to the log once per process and
/// read as the default; a store that cannot be read at all is logged once and read as defaults too. No
/// reader throws, so no saved value can stop a scene from starting.
///
/// The readers only read: the game saves through the store itself. Keys whose presence is what counts
/// ("firstTime", "haptic", "ratingGiven", the interstitial milestones) are answered by existence.
class SavedValues {
public:
    /// The sizes of the game's lists that saved indexes must fall into.
    struct Limits {
        int cones = 36;            ///< cone ids 0 .. cones - 1 (four shop pages of nine)
        int levels = INT_MAX;      ///< configured levels: a gallery entry's creamID 0 .. levels - 1
        int decorations = INT_MAX; ///< the scene's decorations: decorationID 0 .. decorations - 1
        int flavors = INT_MAX;     ///< configured flavours: a gallery entry's colours 0 .. flavors - 1
    };

    /// One gallery entry as the gallery view rebuilds it.
    struct GalleryEntry {
        int creamID = 0;
        int decorationID = 0;
        int coneID = 0;
        bool procedural = false;
        std::array<int, 3> colors{0, 0, 0}; ///< flavour of tap slot 0, 1, 2; procedural entries only
    };

    /// Reads from the store, which must outlive this object; indexes are checked against the limits.
    SavedValues(const platform::SaveStore& store, Limits limits);
    /// Reads from the store with the shop's cone count as the only limit.
    explicit SavedValues(const platform::SaveStore& store);

    /// True on the first launch ("firstTime" absent).
    bool firstTime() const;
    /// Haptics on: "haptic" exists, whatever it holds.
    bool hapticOn() const;
    /// The rating prompt has been answered: "ratingGiven" exists.
    bool ratingGiven() const;
    /// Owned cones in the order won; none when "unlockedCones" is absent or not a list (the shop reads that
    /// as an empty list, the affordability test as "no cone owned"). Ids outside the shop are left out and
    /// logged.
    std::optional<std::vector<int>> unlockedCones() const;
    /// The cone shown from the next scene start; 0 when absent or outside the shop.
    int equippedCone() const;
    /// "cohort_0" or "cohort_1"; none when absent or holding anything else (the caller draws one).
    std::optional<std::string> cohort() const;
    /// "cohort_2" or "cohort_3"; none when absent or holding anything else (the caller draws one).
    std::optional<std::string> cohort2() const;
    /// Scene starts since the rating panel was shown, 0 to 4; 0 when absent or out of range.
    int sessionCount() const;
    /// The next level to play, from 1; 1 when absent or below 1.
    int level() const;
    /// The money balance, finite and never negative; 0 otherwise.
    double money() const;
    /// The gem balance, finite and never negative; 0 otherwise.
    double gem() const;
    /// Shop upgrades bought, 0 or more; 0 otherwise.
    int bg() const;
    /// Completed levels towards the next mystery box, 0 to 5; 0 otherwise.
    int mysterBoxCount() const;
    /// Completed levels towards the next mystery box as the box panel counts them: 0 or more, with a count
    /// above 5 kept (a box earned in a session that ended before the count was reset is then given at the
    /// next completed level); 0 when absent, negative or of another type.
    int mysterBoxCountSoFar() const;
    /// The player's ad-personalisation consent; none when absent or not a bool.
    std::optional<bool> gdpr() const;
    /// Interstitials shown since install, 0 or more; 0 otherwise.
    int interstitialCount() const;
    /// The interstitial milestone 10, 20 or 30 has been reported: its key exists.
    bool interstitialMilestone(int milestone) const;

    /// Gallery entry n (0 to 998); none when its record does not exist. A tagged value that is missing,
    /// of another type or outside its limit reads as 0 (logged).
    std::optional<GalleryEntry> galleryEntry(int n) const;
    /// The number of gallery entries: entries 0, 1, ... up to the first whose record does not exist.
    int galleryCount() const;

    /// Forgets which values were logged, so that they are logged again (tests).
    static void forgetReported();

private:
    bool exists(const std::string& key) const;
    std::optional<int> readInt(const std::string& key, int lowest, int highest,
                               const char* expectation) const;
    std::optional<double> readBalance(const std::string& key) const;
    std::optional<std::string> readChoice(const std::string& key, const char* first,
                                          const char* second) const;

    const platform::SaveStore& _store;
    Limits _limits;
};

} // namespace game::config
