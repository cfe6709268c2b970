#include "engine/Scene.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <exception>

#include "engine/Behaviour.h"
#include "engine/CloneContext.h"
#include "engine/DebugLines.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Scene::Scene()
    : _scheduler(_time), _routines(_time), _tweens(std::make_unique<tween::TweenManager>(*this)),
      _physics(std::make_unique<Physics>(*this)) {}

Scene::~Scene() {
    _routines.clear();
    _tweens->clear();
    _scheduler.clear();
    // By index: an onDestroy may still make nodes while the scene goes.
    for (size_t i = 0; i < _roots.size(); ++i)
        destroyNow(*_roots[i]);
    _behaviours.clear();
    _startQueue.clear();
    _roots.clear();
    _templates.clear();
}

// --- nodes -------------------------------------------------------------------------------------

Node& Scene::createNode(std::string name, Node* parent) {
    const bool isTemplate = parent && parent->isTemplate();
    auto node = std::unique_ptr<Node>(new Node(*this, std::move(name), isTemplate));
    Node& n = *node;
    n._parent = parent;
    if (parent) {
        parent->_children.push_back(std::move(node));
        n._activeInHierarchy = parent->_activeInHierarchy;
    } else {
        _roots.push_back(std::move(node));
    }
    ++_nodeCount;
    return n;
}

Node& Scene::createTemplate(std::string name) {
    auto node = std::unique_ptr<Node>(new Node(*this, std::move(name), true));
    Node& n = *node;
    // Templates made by a load belong to that load's scene; those made outside one stay for good.
    n._persistent = !_loading;
    _templates.push_back(std::move(node));
    ++_nodeCount;
    return n;
}

std::unique_ptr<Node> Scene::cloneTree(const Node& original, Node* parent, CloneContext& ctx,
                                       std::vector<Node*>& created) {
    auto node = std::unique_ptr<Node>(new Node(*this, original._name, false));
    Node& n = *node;
    ctx.map(&original, &n);
    n._tag = original._tag;
    n._layer = original._layer;
    n._activeSelf = original._activeSelf;
    n._localPosition = original._localPosition;
    n._localRotation = original._localRotation;
    n._localScale = original._localScale;
    n._parent = parent;
    ++_nodeCount;
    created.push_back(&n);
    for (const auto& c : original._components) {
        assert(c->_clone && "component type is not copyable and cannot be cloned");
        if (!c->_clone) {
            Log::error("cannot clone a component that is not copyable on node " + original._name);
            continue;
        }
        std::unique_ptr<Component> copy = c->_clone(*c);
        copy->_clone = c->_clone;
        copy->_node = &n;
        ctx.map(c.get(), copy.get());
        n._components.push_back(std::move(copy));
    }
    for (const auto& child : original._children)
        n._children.push_back(cloneTree(*child, &n, ctx, created));
    return node;
}

Node& Scene::attachClone(const Node& original, Node* parent, std::vector<Node*>& created) {
    std::unique_ptr<Node> root;
    {
        CloneContext ctx;
        root = cloneTree(original, parent, ctx, created);
        ctx.remap();
    }
    Node& n = *root;
    if (parent)
        parent->_children.push_back(std::move(root));
    else
        _roots.push_back(std::move(root));
    return n;
}

void Scene::wakeClone(Node& root, Node* parent, const std::vector<Node*>& created) {
    root.updateActiveInHierarchy(parent ? parent->_activeInHierarchy : true);
    // Only now, with every reference pointing into the clone, do the clone's components come alive.
    // By index: awake may add components to its own node (they activate themselves).
    for (Node* c : created)
        for (size_t i = 0, k = c->_components.size(); i < k; ++i)
            registerComponent(*c->_components[i]);
    for (Node* c : created)
        for (size_t i = 0, k = c->_components.size(); i < k; ++i)
            activate(*c->_components[i]);
}

Node& Scene::instantiate(const Node& original, Node* parent) {
    std::vector<Node*> created;
    Node& n = attachClone(original, parent, created);
    wakeClone(n, parent, created);
    return n;
}

Node& Scene::instantiate(const Node& original, const Vec3& position, const Quat& rotation, Node* parent) {
    std::vector<Node*> created;
    Node& n = attachClone(original, parent, created);
    // Place the clone before its components wake, so that awake and start see the final placement.
    n.setPosition(position);
    n.setRotation(rotation);
    wakeClone(n, parent, created);
    return n;
}

void Scene::destroy(Node& node) {
    if (node._destroying)
        return;
    node._destroying = true;
    _destroyQueue.push_back(&node);
}

void Scene::destroy(Component& component) {
    // A component whose node is already going goes with it; queueing it again would outlive its memory.
    if (!component._registered || !component._node || component._node->_destroying)
        return;
    // Asked twice in one frame: once is enough (the second entry would point at freed memory).
    if (std::find(_componentDestroyQueue.begin(), _componentDestroyQueue.end(), &component) !=
        _componentDestroyQueue.end())
        return;
    _componentDestroyQueue.push_back(&component);
}

namespace {
// Runs one hook of a component; an error ends that hook only and is logged, as for updates, so that
// the scene's own book-keeping around the hook is never left half done.
template <class Fn>
void guarded(const Component& c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(std::string(hook) + " of a component on " + c.node().name() + " failed: " + e.what());
    }
}

void collectTagged(const Node& n, const std::string& tag, std::vector<Node*>& out, bool firstOnly) {
    if (!n.activeInHierarchy())
        return;
    if (n.tag() == tag && !n.destroying()) {
        out.push_back(const_cast<Node*>(&n));
        if (firstOnly)
            return;
    }
    for (int i = 0; i < n.childCount(); ++i) {
        collectTagged(n.child(i), tag, out, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

size_t treeSize(const Node& n) {
    size_t k = 1;
    for (int i = 0; i < n.childCount(); ++i)
        k += treeSize(n.child(i));
    return k;
}

Node* findNamed(Node& n, const std::string& name) {
    if (n.name() == name)
        return &n;
    return n.findChild(name);
}
} // namespace

Node* Scene::findWithTag(const std::string& tag) const {
    std::vector<Node*> out;
    for (const auto& r : _roots) {
        collectTagged(*r, tag, out, true);
        if (!out.empty())
            return out.front();
    }
    return nullptr;
}

std::vector<Node*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<Node*> out;
    for (const auto& r : _roots)
        collectTagged(*r, tag, out, false);
    return out;
}

Node* Scene::find(const std::string& name) const {
    for (const auto& r : _roots)
        if (Node* n = findNamed(*r, name))
            return n;
    return nullptr;
}

std::vector<Node*> Scene::roots() const {
    std::vector<Node*> out;
    out.reserve(_roots.size());
    for (const auto& r : _roots)
        out.push_back(r.get());
    return out;
}

// --- lifecycle ---------------------------------------------------------------------------------

void Scene::registerComponent(Component& c) {
    if (c._registered)
        return;
    c._registered = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c))
        _behaviours.push_back(b);
    c.onRegister();
}

void Scene::activate(Component& c) {
    if (!c._registered)
        return;
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b && !b->_awoken && c._node->activeInHierarchy()) {
        b->_awoken = true;
        guarded(c, "awake", [b] { b->awake(); });
        // awake may have destroyed or deactivated its own node (a duplicate singleton does).
        if (!c._registered)
            return;
    }
    const bool now = c.isActiveAndEnabled() && !c._node->_destroying;
    if (now == c._lastActive)
        return;
    if (b && !b->_awoken)
        return;
    c._lastActive = now;
    guarded(c, now ? "enable" : "disable", [&c, now] { c.onActiveChanged(now); });
}

void Scene::notifyActive(Node& node) {
    // By index: the hooks called here may add components or children to the node.
    for (size_t i = 0; i < node._components.size(); ++i)
        activate(*node._components[i]);
    for (size_t i = 0; i < node._children.size(); ++i)
        notifyActive(*node._children[i]);
}

void Scene::runStarts() {
    // Starting may create behaviours that queue themselves; they start in the same phase.
    for (size_t i = 0; i < _startQueue.size(); ++i) {
        Behaviour* b = _startQueue[i];
        if (!b || !b->_registered || b->_started)
            continue;
        if (!b->isActiveAndEnabled()) {
            b->_queuedForStart = false; // queued again on its next activation
            continue;
        }
        b->_started = true;
        b->_queuedForStart = false;
        try {
            b->start();
        } catch (const std::exception& e) {
            Log::error(std::string("start of a component on ") + b->node().name() + " failed: " + e.what());
        }
    }
    _startQueue.clear();
}

void Scene::runUpdates() {
    using Clock = std::chrono::steady_clock;
    Clock::duration timed{};
    const size_t n = _behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = _behaviours[i];
        if (!b->_started || !b->_registered || !b->_enabled || !b->_node->_activeInHierarchy)
            continue;
        // One type_info object per type in a program, so its address tells the type without comparing
        // names (which the standard comparison does for every other type, thousands per frame).
        const bool clocked = _timedType && &typeid(*b) == _timedType;
        const Clock::time_point t0 = clocked ? Clock::now() : Clock::time_point{};
        try {
            b->update();
        } catch (const std::exception& e) {
            // An error ends this behaviour's frame only, as in any engine; it runs again next frame.
            Log::error(std::string("update of a component on ") + b->node().name() + " failed: " + e.what());
        }
        if (clocked)
            timed += Clock::now() - t0;
    }
    if (_timedType)
        _timedMs = std::chrono::duration<double, std::milli>(timed).count();
}

void Scene::runResume() {
    if (!_resumePending)
        return;
    _resumePending = false;
    // By index over a copy: a resume handler may create behaviours; they did not miss the background.
    const std::vector<Behaviour*> live = _behaviours;
    for (Behaviour* b : live) {
        if (!b->_registered || !b->_awoken || !b->isActiveAndEnabled())
            continue;
        guarded(*b, "resume", [b] { b->onResume(); });
    }
}

void Scene::notifyPause() {
    const std::vector<Behaviour*> live = _behaviours;
    for (Behaviour* b : live) {
        if (!b->_registered || !b->_awoken || !b->isActiveAndEnabled())
            continue;
        guarded(*b, "pause", [b] { b->onPause(); });
    }
}

void Scene::step(float realDt) {
    if (_time.focusPaused())
        return;
    _time.beginFrame(realDt);
    const float dt = _time.deltaTime();

    // 0. back from the background
    runResume();

    // 1. input
    auto input = std::move(_input);
    _input.clear();
    for (auto& fn : input) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::error(std::string("input handler failed: ") + e.what());
        }
    }
    // 2. pending starts, 3. updates
    runStarts();
    runUpdates();
    // 4. timers, 5. routines, 6. tweens, 7. trigger contacts
    _scheduler.step(dt);
    _routines.step(dt);
    _tweens->step(dt);
    _physics->step();
    // 8. rendering, 9. end of frame
    if (_render)
        _render();
    // Debug lines age once drawn, so that each is drawn at least once.
    DebugLines::step(dt);
    _routines.endOfFrame();
    // 10. destruction, 11. reload
    destroyPending();
    if (_reloadRequested) {
        _reloadRequested = false;
        reloadNow();
    }
}

void Scene::postInput(std::function<void()> fn) {
    _input.push_back(std::move(fn));
}

// --- destruction -------------------------------------------------------------------------------

void Scene::destroyComponentNow(Component& c) {
    if (!c._registered)
        return;
    if (c._lastActive) {
        c._lastActive = false;
        guarded(c, "disable", [&c] { c.onActiveChanged(false); });
    }
    if (auto* b = dynamic_cast<Behaviour*>(&c); b && b->_awoken)
        guarded(c, "destroy", [b] { b->onDestroy(); });
    guarded(c, "unregister", [&c] { c.onUnregister(); });
    c._registered = false;
    c.markDead();
    _behavioursDirty = true;
}

void Scene::markDestroying(Node& n) {
    n._destroying = true;
    for (auto& c : n._children)
        markDestroying(*c);
}

void Scene::destroyNow(Node& node) {
    // The whole subtree counts as going before any callback runs, so that a callback cannot queue a
    // part of it a second time.
    markDestroying(node);
    destroyComponents(node);
}

void Scene::destroyComponents(Node& node) {
    // By index: the hooks called here may still add components or children to the node.
    for (size_t i = 0; i < node._components.size(); ++i)
        destroyComponentNow(*node._components[i]);
    for (size_t i = 0; i < node._children.size(); ++i)
        destroyComponents(*node._children[i]);
    node.markDead();
}

void Scene::destroyPending() {
    if (_destroyQueue.empty() && _componentDestroyQueue.empty())
        return;
    // Callbacks of the doomed may ask for more destruction; keep going until nothing is left.
    while (!_destroyQueue.empty() || !_componentDestroyQueue.empty()) {
        auto nodes = std::move(_destroyQueue);
        _destroyQueue.clear();
        auto comps = std::move(_componentDestroyQueue);
        _componentDestroyQueue.clear();

        std::vector<Component*> liveComps;
        for (Component* c : comps)
            if (c->_registered)
                liveComps.push_back(c);
        for (Component* c : liveComps)
            destroyComponentNow(*c);
        for (Node* n : nodes)
            if (n->alive())
                destroyNow(*n);

        // Nothing may point at a dead component once its memory goes.
        std::erase_if(_behaviours, [](Behaviour* b) { return !b->_registered; });
        std::erase_if(_startQueue, [](Behaviour* b) { return !b->_registered; });
        _behavioursDirty = false;

        for (Component* c : liveComps) {
            auto& list = c->_node->_components;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
        // Release dead nodes: detach the topmost dead node of each subtree from its owner. Pick them
        // all before freeing anything, since a queued node may lie inside another queued subtree.
        std::vector<Node*> tops;
        for (Node* n : nodes)
            if (!n->_parent || n->_parent->alive())
                if (std::find(tops.begin(), tops.end(), n) == tops.end())
                    tops.push_back(n);
        for (Node* n : tops) {
            auto& owner = n->siblings();
            auto it = std::find_if(owner.begin(), owner.end(), [n](const auto& p) { return p.get() == n; });
            if (it == owner.end())
                continue;
            _nodeCount -= treeSize(*n);
            owner.erase(it);
        }
    }
}

// --- loading -----------------------------------------------------------------------------------

void Scene::dontDestroyOnLoad(Node& node) {
    Node* root = &node;
    while (root->_parent)
        root = root->_parent;
    root->_persistent = true;
}

void Scene::load() {
    _loading = true;
    if (_factory)
        _factory(*this);
    _loading = false;
    ++_loadCount;
}

void Scene::reloadNow() {
    for (auto& r : _roots)
        if (!r->_persistent)
            destroy(*r);
    destroyPending();
    // The templates of the old load go too; the factory makes its own again.
    std::erase_if(_templates, [this](const std::unique_ptr<Node>& t) {
        if (t->_persistent)
            return false;
        _nodeCount -= treeSize(*t);
        return true;
    });
    load();
    // Copies that gave way during the load (duplicate singletons) go before the first frame.
    destroyPending();
}

} // namespace engine
