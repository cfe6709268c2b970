#pragma once

#include <memory>

namespace platform {

class SaveStore;

/// The save store of the running game, for the components that read a saved value on their own (a
/// customer's look follows the saved level) and have no controller to ask. The app installs the store it
/// opened at start; tests install their own. Until one is installed there is none, and readers take the
/// value a missing key has. Used on the main thread only.
class CurrentSaveStore {
public:
    /// The installed store, or null when none is installed.
    static SaveStore* get();
    /// The installed store as the app or test installed it (null when none is), for a caller that must
    /// tell later whether the same store is still the one installed (a weak_ptr of it expires with it).
    static std::shared_ptr<SaveStore> shared();
    /// Installs a store (null removes it) and hands back the one installed before, so that a caller can put
    /// it back when it is done.
    static std::shared_ptr<SaveStore> set(std::shared_ptr<SaveStore> store);
};

} // namespace platform
