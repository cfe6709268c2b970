#pragma once

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

namespace engine {

/// Base of components that keep one instance across scene reloads. The first copy to wake stores
/// itself in `instance` and keeps its node across loads; a later copy destroys its own node.
/// Derived classes call claimInstance() first thing in awake() and stop there when it returns false.
template <class T>
class Singleton : public Behaviour {
public:
    /// The one live instance, or empty.
    static inline Ref<T> instance;

protected:
    /// Makes this the instance, or destroys this copy's node when another instance lives. Returns
    /// whether this copy is the instance.
    bool claimInstance() {
        if (instance && instance.get() != static_cast<T*>(this)) {
            scene().destroy(node());
            return false;
        }
        instance = Ref<T>(static_cast<T*>(this));
        scene().dontDestroyOnLoad(node());
        return true;
    }
};

} // namespace engine
