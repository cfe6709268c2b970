#pragma once

#include <functional>
#include <memory>

#include "engine/Object.h"

namespace engine {

class Node;
class Scene;

/// A piece of data or behaviour attached to a node. Plain components (mesh holders, colliders, UI
/// images) have no frame hooks; behaviours (Behaviour) add the lifecycle. Components are copied
/// member by member when their node is cloned, so they must be copyable.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), _enabled(other._enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    /// The node the component is attached to.
    Node& node() const { return *_node; }
    /// The scene the component's node lives in.
    Scene& scene() const;

    /// The enabled flag; a disabled behaviour gets no frame hooks.
    bool enabled() const { return _enabled; }
    /// Switches the enabled flag; behaviours get on-enable / on-disable when this changes their state.
    void setEnabled(bool enabled);
    /// Enabled and on a node that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Shortcut for node().getComponent<T>().
    template <class T>
    T* getComponent() const;

    /// Called when the component joins a scene that is not a template (after the whole clone exists).
    virtual void onRegister() {}
    /// Called just before the component leaves the scene for good.
    virtual void onUnregister() {}
    /// Called when the component's active-and-enabled state changes (plain components use it to
    /// join or leave their subsystem's lists); Behaviour turns it into on-enable / on-disable.
    virtual void onActiveChanged(bool /*activeAndEnabled*/) {}

private:
    friend class Node;
    friend class Scene;
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);

    Node* _node = nullptr;
    bool _enabled = true;
    bool _registered = false;
    bool _lastActive = false;
    CloneFn _clone = nullptr;
};

} // namespace engine
