#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Vec.h"

namespace engine {

class Scene;

/// A scene object: a placement (local position, rotation and scale under its parent), a place in the
/// hierarchy, a name, tag and layer, an active flag, and its components. Nodes are created, cloned and
/// destroyed through their Scene, which owns them.
class Node final : public Object {
public:
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Scene& scene() const { return *_scene; }

    const std::string& name() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void setTag(std::string tag) { _tag = std::move(tag); }
    int layer() const { return _layer; }
    void setLayer(int layer) { _layer = layer; }

    /// True for template nodes: they are only cloned, never awakened or updated.
    bool isTemplate() const { return _template; }

    // --- placement -----------------------------------------------------------------------------
    Vec3 localPosition() const { return _localPosition; }
    void setLocalPosition(const Vec3& p) { _localPosition = p; }
    Quat localRotation() const { return _localRotation; }
    void setLocalRotation(const Quat& q) { _localRotation = q; }
    Vec3 localScale() const { return _localScale; }
    void setLocalScale(const Vec3& s) { _localScale = s; }
    /// Local rotation as Euler angles in degrees.
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& degrees);

    /// World position.
    Vec3 position() const;
    /// Moves the node so that its world position is p.
    void setPosition(const Vec3& p);
    /// World rotation.
    Quat rotation() const;
    void setRotation(const Quat& q);
    /// World rotation as Euler angles in degrees.
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& degrees);
    /// World scale, as far as it can be told from the parent chain (exact without rotated non-uniform
    /// scales).
    Vec3 lossyScale() const;

    /// Local-to-world matrix (position, rotation and scale of the whole parent chain).
    glm::mat4 localToWorld() const;
    /// World-to-local matrix.
    glm::mat4 worldToLocal() const;
    /// A local point in world space.
    Vec3 transformPoint(const Vec3& p) const;
    /// A world point in local space (position, rotation and scale undone).
    Vec3 inverseTransformPoint(const Vec3& p) const;
    /// A local vector in world space (rotation and scale applied, position not).
    Vec3 transformVector(const Vec3& v) const;
    /// A world vector in local space (rotation and scale undone, position ignored).
    Vec3 inverseTransformVector(const Vec3& v) const;
    /// A local direction in world space (rotation only).
    Vec3 transformDirection(const Vec3& d) const;

    // --- hierarchy -----------------------------------------------------------------------------
    Node* parent() const { return _parent; }
    /// Moves the node under another parent (null: to the root). With worldPositionStays the world
    /// placement is kept, otherwise the local one.
    void setParent(Node* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    /// Child by index, in sibling order.
    Node& child(int index) const { return *_children.at(static_cast<size_t>(index)); }
    /// Index among the parent's children (or among the scene's roots).
    int siblingIndex() const;
    void setSiblingIndex(int index);
    /// First descendant (depth first) with the given name, or null.
    Node* findChild(const std::string& name) const;
    /// True when this node is `other` or lies below it.
    bool isChildOf(const Node& other) const;

    // --- activation ----------------------------------------------------------------------------
    bool activeSelf() const { return _activeSelf; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const { return _activeInHierarchy; }
    /// Sets the node's own active flag; behaviours below get on-enable / on-disable as their state changes.
    void setActive(bool active);

    // --- components ----------------------------------------------------------------------------
    /// Creates a component of type T on this node; behaviours are awakened at once when the node is
    /// active in a live scene.
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    /// The first component of type T (or derived), or null.
    template <class T>
    T* getComponent() const;
    /// The first component of type T on this node or below (depth first), or null.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    /// Every component of type T on this node and below, depth first.
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    /// Asks for the node and everything below it to be destroyed at the end of the frame.
    void destroy();
    /// True once destruction has been asked for.
    bool destroying() const { return _destroying; }

private:
    friend class Scene;
    Node(Scene& scene, std::string name, bool isTemplate);

    void attachComponent(std::unique_ptr<Component> component);
    void updateActiveInHierarchy(bool parentActive);
    std::vector<std::unique_ptr<Node>>& siblings();
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    Scene* _scene;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _template = false;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
    bool _persistent = false;

    Vec3 _localPosition{0.f};
    Quat _localRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 _localScale{1.f};

    Node* _parent = nullptr;
    std::vector<std::unique_ptr<Node>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

template <class T, class... Args>
T& Node::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    if constexpr (std::is_copy_constructible_v<T>) {
        component->_clone = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    }
    attachComponent(std::move(component));
    return ref;
}

template <class T>
T* Node::getComponent() const {
    for (const auto& c : _components)
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    return nullptr;
}

template <class T>
void Node::collect(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !_activeInHierarchy && !_template)
        return;
    for (const auto& c : _components) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly)
                return;
        }
    }
    for (const auto& child : _children) {
        child->collect(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <class T>
T* Node::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collect(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Node::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collect(out, includeInactive, false);
    return out;
}

template <class T>
T* Component::getComponent() const {
    return _node->getComponent<T>();
}

} // namespace engine
