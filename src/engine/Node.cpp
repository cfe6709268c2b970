/*
 * Stores placement relative to the parent and derives world values on request by walking up the
 * chain, so nothing has to be refreshed when an ancestor moves. The active state works the other
 * way: it is cached in each node and pushed down the subtree whenever a flag or a parent changes.
 * Each node is owned by exactly one sibling list, and changing parent moves that ownership. The
 * scene is told of activation changes and new components for live nodes, not for templates.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/Scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name, bool isTemplate)
    : _scene(&scene), _name(std::move(name)), _template(isTemplate) {}

Node::~Node() {
    // Children and components go first, so that nothing outlives the node it hangs on.
    _children.clear();
    // Implicit member destruction would run in reverse declaration order, components before
    // children; the explicit calls turn that round.
    _components.clear();
}

Vec3 Node::localEulerAngles() const {
    return vec::eulerAngles(_localRotation);
}
void Node::setLocalEulerAngles(const Vec3& degrees) {
    _localRotation = vec::euler(degrees);
}

glm::mat4 Node::localToWorld() const {
    // Read from right to left: scale, then rotate, then move. With scale 2, no rotation and
    // position (5,0,0), the local point (1,0,0) lands at (7,0,0).
    glm::mat4 m = glm::translate(glm::mat4(1.f), _localPosition) * glm::mat4_cast(_localRotation) *
                  glm::scale(glm::mat4(1.f), _localScale);
    return _parent ? _parent->localToWorld() * m : m;
}

glm::mat4 Node::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Node::position() const {
    if (!_parent)
        return _localPosition;
    return _parent->transformPoint(_localPosition);
}

void Node::setPosition(const Vec3& p) {
    _localPosition = _parent ? _parent->inverseTransformPoint(p) : p;
}

Quat Node::rotation() const {
    return _parent ? _parent->rotation() * _localRotation : _localRotation;
}

void Node::setRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse has to stand on the left.
    _localRotation = _parent ? glm::inverse(_parent->rotation()) * q : q;
}

Vec3 Node::eulerAngles() const {
    return vec::eulerAngles(rotation());
}
void Node::setEulerAngles(const Vec3& degrees) {
    setRotation(vec::euler(degrees));
}

Vec3 Node::lossyScale() const {
    return _parent ? _parent->lossyScale() * _localScale : _localScale;
}

Vec3 Node::transformPoint(const Vec3& p) const {
    // For an unturned, unscaled root the matrix is a plain shift, so an addition gives the same
    // result without building it. The inverse below takes the same shortcut and saves a matrix
    // inversion.
    if (!_parent && _localScale == Vec3(1.f) && _localRotation == Quat(1.f, 0.f, 0.f, 0.f))
        return p + _localPosition;
    return Vec3(localToWorld() * glm::vec4(p, 1.f));
}

Vec3 Node::inverseTransformPoint(const Vec3& p) const {
    if (!_parent && _localScale == Vec3(1.f) && _localRotation == Quat(1.f, 0.f, 0.f, 0.f))
        return p - _localPosition;
    return Vec3(worldToLocal() * glm::vec4(p, 1.f));
}

Vec3 Node::transformVector(const Vec3& v) const {
    // Cutting the matrix to 3x3 drops the translation column and keeps rotation and scale.
    return glm::mat3(localToWorld()) * v;
}

Vec3 Node::inverseTransformVector(const Vec3& v) const {
    return glm::inverse(glm::mat3(localToWorld())) * v;
}

Vec3 Node::transformDirection(const Vec3& d) const {
    return rotation() * d;
}

// Picks the list that owns this node from the current `_parent`, so the answer changes as soon as
// that pointer does.
std::vector<std::unique_ptr<Node>>& Node::siblings() {
    if (_parent)
        return _parent->_children;
    return _template ? _scene->_templates : _scene->_roots;
}

void Node::setParent(Node* parent, bool worldPositionStays) {
    if (parent == _parent)
        return;
    // isChildOf counts the node itself, so this also rules out making a node its own parent.
    assert((!parent || !parent->isChildOf(*this)) && "a node cannot become its own descendant");
    assert((!parent || parent->_template == _template) && "templates and live nodes do not mix");
    // Read before the move, because these getters walk the old parent chain.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    auto& from = siblings();
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    assert(it != from.end());
    // Ownership is taken out before the erase; otherwise erasing the entry would destroy this
    // node.
    std::unique_ptr<Node> self = std::move(*it);
    from.erase(it);

    _parent = parent;
    siblings().push_back(std::move(self));

    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Divides per axis: world scale 6 under a parent scale of 2 becomes local 3. An axis on
        // which the parent scale is 0 takes the world value, avoiding a division by zero.
        const Vec3 parentScale = _parent ? _parent->lossyScale() : Vec3(1.f);
        _localScale = Vec3(parentScale.x != 0.f ? worldScale.x / parentScale.x : worldScale.x,
                           parentScale.y != 0.f ? worldScale.y / parentScale.y : worldScale.y,
                           parentScale.z != 0.f ? worldScale.z / parentScale.z : worldScale.z);
    }
    const bool wasActive = _activeInHierarchy;
    // The new parent may be inactive, so the state of the whole subtree is settled before the
    // scene hears of it.
    updateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
    if (wasActive != _activeInHierarchy && !_template)
        _scene->notifyActive(*this);
}

int Node::siblingIndex() const {
    auto& list = const_cast<Node*>(this)->siblings();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void Node::setSiblingIndex(int index) {
    auto& list = siblings();
    const int from = siblingIndex();
    // The target counts positions after removal: moving A to 2 in A B C D gives B C A D.
    // Out-of-range values go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    std::unique_ptr<Node> self = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

Node* Node::findChild(const std::string& name) const {
    for (const auto& c : _children) {
        if (c->_name == name)
            return c.get();
        // A child's whole subtree is searched before its next sibling, so a deep match can win
        // over a shallower one further along. The starting node itself is not compared.
        if (Node* n = c->findChild(name))
            return n;
    }
    return nullptr;
}

bool Node::isChildOf(const Node& other) const {
    for (const Node* n = this; n; n = n->_parent)
        if (n == &other)
            return true;
    return false;
}

void Node::setActive(bool active) {
    if (_activeSelf == active)
        return;
    _activeSelf = active;
    const bool wasActive = _activeInHierarchy;
    updateActiveInHierarchy(_parent ? _parent->_activeInHierarchy : true);
    if (wasActive != _activeInHierarchy && !_template)
        _scene->notifyActive(*this);
}

// Own flags stay untouched, so a child switched off by itself remains off when its ancestors
// become active again.
void Node::updateActiveInHierarchy(bool parentActive) {
    _activeInHierarchy = parentActive && _activeSelf;
    for (auto& c : _children)
        c->updateActiveInHierarchy(_activeInHierarchy);
}

void Node::attachComponent(std::unique_ptr<Component> component) {
    component->_node = this;
    // Taken before the move, which leaves the pointer null. The component is on the node, with its
    // back pointer set, before the scene registers and activates it.
    Component& c = *component;
    _components.push_back(std::move(component));
    if (!_template) {
        _scene->registerComponent(c);
        _scene->activate(c);
    }
}

void Node::destroy() {
    _scene->destroy(*this);
}

} // namespace engine
