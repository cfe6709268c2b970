#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/RgbaImage.h"

namespace platform {
class SaveStore;
}

namespace game {

/// The gallery entries in the save store: numbering, saving and reading one entry. An entry is saved as
/// one transaction (its tagged values commit together with its picture, on the store's picture worker),
/// so a killed game leaves a whole entry or none; a number whose save is still on its way is not handed
/// out again.
class GalleryPhotos {
public:
    /// What an entry records besides its picture.
    struct Entry {
        int creamID = 0;      ///< levelId of the level played
        int decorationID = 0; ///< index into the scene's decorations
        int coneID = 0;       ///< the level's cone
        bool procedural = false;
        std::array<int, 3> colors{0, 0, 0}; ///< flavour of each tap slot (generated levels)
    };

    /// The sizes the saved indexes of an entry must fall into.
    struct Limits {
        int levels = 0;      ///< configured levels (target models)
        int decorations = 0; ///< the scene's decorations
        int cones = 0;       ///< the scene's cones
        int flavors = 0;     ///< configured flavours
    };

    /// An entry as read for its view: the entry, or what keeps it from being shown.
    struct Read {
        std::optional<Entry> entry;
        std::string problem; ///< empty when the entry is whole
    };

    /// The smallest entry number from 0 to 998 that neither exists nor is being saved; none when all 999
    /// are taken.
    static std::optional<int> nextEntry(const platform::SaveStore& store);
    /// Starts saving a new entry with its picture; returns its number, or none (logged) when the picture is
    /// empty, the gallery is full or the store refuses the save. `failed` (when given) is called when the
    /// store could not save the entry: at once, or at the later poll that finds the save failed.
    static std::optional<int> save(platform::SaveStore& store, const Entry& entry, engine::RgbaImage picture,
                                   std::function<void()> failed = {});
    /// Reads entry n for its view: every index must be saved as an int inside its limit, else `problem`
    /// names the first one that is not.
    static Read read(const platform::SaveStore& store, int n, const Limits& limits);
    /// Saves whose picture and values have not been committed yet.
    static size_t pending();
    /// Forgets the saves on their way (a test that throws its store away).
    static void forgetPending();
};

} // namespace game
