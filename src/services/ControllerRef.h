#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "services/AdsGameController.h"

namespace services {

/// A weak handle on the game controller: a component that implements AdsGameController. It reads as
/// empty once the controller's component has been destroyed (a scene reload), so a late SDK callback
/// never reaches a controller that is gone.
class ControllerRef {
public:
    ControllerRef() = default;

    /// Holds `controller`; it must implement AdsGameController (asserted).
    void set(engine::Component& controller);
    /// Lets go of the controller.
    void reset();
    /// The controller, or null when none is held or it has gone.
    AdsGameController* get() const;
    explicit operator bool() const { return get() != nullptr; }
    AdsGameController* operator->() const { return get(); }

private:
    engine::Ref<engine::Component> _component;
    AdsGameController* _controller = nullptr;
};

} // namespace services
