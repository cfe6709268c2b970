#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Scheduler.h"
#include "engine/Screen.h"
#include "engine/Time.h"

namespace engine {

class Behaviour;
class Physics;
namespace tween {
class TweenManager;
}

/// The world of the game: it owns every node, the game time, the timers, the routines, the tweens and
/// the physics triggers, and steps them in a fixed order. One frame, `step(dt)`:
///   1. input events queued with postInput
///   2. pending starts (behaviours that have not started yet)
///   3. updates
///   4. timers (repeating timers catch up when a frame is longer than their interval)
///   5. routines
///   6. tweens
///   7. trigger contacts
///   8. rendering (the render hook); debug lines then age by the frame's game time
///   9. end-of-frame routines
///  10. deferred destruction
///  11. scene reload, if one was asked for
/// While the focus pause is set a step does nothing at all. When the app comes back to the foreground
/// the behaviours hear it (onResume) first thing in the next frame, before its input events.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // --- nodes ---------------------------------------------------------------------------------
    /// Creates an empty active node (under `parent`, or at the root).
    Node& createNode(std::string name, Node* parent = nullptr);
    /// Creates a template: a node that is only ever cloned; it and its components get no lifecycle. Made
    /// by the scene factory, it lasts until the next reload; made outside a load, for good.
    Node& createTemplate(std::string name);
    /// Clones `original` deep, components included. References inside the cloned subtree point at the
    /// clone's own parts; references outside it are kept. The clone keeps the original's local
    /// placement under `parent` (or at the root). Behaviours of the clone are awakened after the whole
    /// clone exists.
    Node& instantiate(const Node& original, Node* parent = nullptr);
    /// Clones `original` and places it at a world position and rotation.
    Node& instantiate(const Node& original, const Vec3& position, const Quat& rotation,
                      Node* parent = nullptr);
    /// Asks for a node (and its subtree) to be destroyed at the end of the frame.
    void destroy(Node& node);
    /// Asks for a component to be destroyed at the end of the frame (nothing when its node is going).
    void destroy(Component& component);

    /// First active node with the tag, or null.
    Node* findWithTag(const std::string& tag) const;
    /// Every active node with the tag.
    std::vector<Node*> findAllWithTag(const std::string& tag) const;
    /// First node (active or not, templates excluded) with the name, depth first over the roots.
    Node* find(const std::string& name) const;
    /// Root nodes in order (templates excluded).
    std::vector<Node*> roots() const;
    int rootCount() const { return static_cast<int>(_roots.size()); }
    /// Number of live nodes (templates included).
    size_t nodeCount() const { return _nodeCount; }

    // --- frame ---------------------------------------------------------------------------------
    /// Steps one frame of the given real duration.
    void step(float realDt);
    /// Queues a call for the input phase of the next frame.
    void postInput(std::function<void()> fn);
    /// Installs the rendering phase.
    void setRenderHook(std::function<void()> fn) { _render = std::move(fn); }
    /// Clocks the updates of the behaviours whose type is exactly T in every later frame, so a tool can
    /// tell one kind of work (mesh rebuilds, say) from the rest of the update phase. One type at a time.
    template <class T>
    void timeUpdatesOf() {
        _timedType = &typeid(T);
        _timedMs = 0.0;
    }
    /// Stops clocking updates.
    void stopTimingUpdates() { _timedType = nullptr; }
    /// Wall-clock milliseconds the timed type's updates took in the last frame (0 when none is timed).
    double timedUpdateMs() const { return _timedMs; }

    /// The app came back to the foreground: every active and enabled behaviour gets onResume at the
    /// start of the next stepped frame (once, however often this is called before it).
    void notifyResume() { _resumePending = true; }
    /// The app went to the background: every active and enabled behaviour gets onPause now.
    void notifyPause();

    Time& time() { return _time; }
    const Time& time() const { return _time; }
    /// Size of the picture the scene is shown in; the frame loop keeps it current.
    Screen& screen() { return _screen; }
    const Screen& screen() const { return _screen; }
    Scheduler& scheduler() { return _scheduler; }
    RoutineRunner& routines() { return _routines; }
    tween::TweenManager& tweens() { return *_tweens; }
    Physics& physics() { return *_physics; }

    // --- loading -------------------------------------------------------------------------------
    /// The function that builds the scene's nodes; called by load() and by every reload.
    void setSceneFactory(std::function<void(Scene&)> factory) { _factory = std::move(factory); }
    /// Builds the scene now through the factory.
    void load();
    /// Asks for a reload at the end of the frame: every node that is not persistent is destroyed, then
    /// the factory runs again. Timers, routines and tweens of destroyed owners go with them. Templates
    /// made by the factory go with the old load (the factory makes them again); templates made outside
    /// a load are kept.
    void requestReload() { _reloadRequested = true; }
    /// Number of completed loads.
    int loadCount() const { return _loadCount; }
    /// Keeps a root node (and its subtree) across reloads.
    void dontDestroyOnLoad(Node& node);

private:
    friend class Node;
    friend class Component;
    friend class Behaviour;

    void registerSubtree(Node& node);
    void registerComponent(Component& c);
    void awakeSubtree(Node& node);
    void activate(Component& c);
    void notifyActive(Node& node);
    void runStarts();
    void runUpdates();
    void runResume();
    void destroyPending();
    void destroyNow(Node& node);
    static void markDestroying(Node& node);
    void destroyComponents(Node& node);
    void destroyComponentNow(Component& c);
    void reloadNow();
    std::unique_ptr<Node> cloneTree(const Node& original, Node* parent, class CloneContext& ctx,
                                    std::vector<Node*>& created);
    /// Clones `original` under `parent` (or at the root) with every reference remapped; nothing of the
    /// clone is awake yet. `created` receives every node of the clone.
    Node& attachClone(const Node& original, Node* parent, std::vector<Node*>& created);
    /// Brings the attached clone to life: its activity under `parent`, then awake and enable.
    void wakeClone(Node& root, Node* parent, const std::vector<Node*>& created);

    std::vector<std::unique_ptr<Node>> _roots;
    std::vector<std::unique_ptr<Node>> _templates;
    std::vector<Behaviour*> _behaviours;
    std::vector<Behaviour*> _startQueue;
    std::vector<Node*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    std::vector<std::function<void()>> _input;
    std::function<void()> _render;
    const std::type_info* _timedType = nullptr;
    double _timedMs = 0.0;
    std::function<void(Scene&)> _factory;
    size_t _nodeCount = 0;
    bool _reloadRequested = false;
    bool _resumePending = false;
    bool _behavioursDirty = false;
    bool _loading = false;
    int _loadCount = 0;

    Time _time;
    Screen _screen;
    Scheduler _scheduler;
    RoutineRunner _routines;
    std::unique_ptr<tween::TweenManager> _tweens;
    std::unique_ptr<Physics> _physics;
};

} // namespace engine
