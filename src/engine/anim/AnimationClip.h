#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Vec.h"
#include "engine/tween/Ease.h"

namespace engine::anim {

/// A keyframed animation of a node and its descendants: tracks of local position, local rotation
/// (Euler degrees, blended axis by axis so a key may turn more than half round), local scale or the
/// active flag, each on the node at a path of child names below the animator's node ("" is the node
/// itself, "lid/hinge" a grandchild), and timed events that call a method of a component. Between two
/// keys a track follows the first key's ease; before the first key it holds the first value, after the
/// last the last. The active flag steps: it takes the value of the last key at or before the time
/// (x above 0.5 is active). Clips are shared by every animator that plays them and do not change once
/// built.
class AnimationClip {
public:
    enum class Property { Position, Rotation, Scale, Active };

    /// One key: a value at a time (seconds) and the ease towards the next key.
    struct Key {
        float time = 0.f;
        Vec3 value{0.f};
        tween::Ease ease = tween::Ease::Linear;
    };
    /// The keys of one property of one node.
    struct Track {
        std::string path;
        Property property = Property::Position;
        std::vector<Key> keys; ///< in time order
    };
    /// A call at a time of the clip, given the animator's node.
    struct Event {
        float time = 0.f;
        std::string name; ///< what it calls, for the log
        std::function<void(Node&)> call;
    };

    explicit AnimationClip(std::string name = {}, bool loop = false) : name(std::move(name)), loop(loop) {}

    std::string name;  ///< the clip's name
    bool loop = false; ///< starts again from 0 at its end
    /// Length in seconds; 0 (the default) means the time of the last key or event.
    float length = 0.f;

    /// Adds a track (its keys are sorted by time); returns the clip for chaining.
    AnimationClip& track(std::string path, Property property, std::vector<Key> keys);
    /// Adds an event that calls `method` on the first component of type C of the node at `path`
    /// below the animator's node when the clip passes `time`; a missing node or component is logged.
    template <class C>
    AnimationClip& event(float time, void (C::*method)(), std::string path = {});
    /// Adds an event that calls a function with the animator's node.
    AnimationClip& event(float time, std::string name, std::function<void(Node&)> call);

    const std::vector<Track>& tracks() const { return _tracks; }
    /// Events in time order.
    const std::vector<Event>& events() const { return _events; }
    /// The clip's length: `length`, or the time of its last key or event.
    float duration() const;

    /// The value of a track at a time (clamped to the track's keys).
    static Vec3 sample(const Track& track, float time);
    /// The node at a path of child names below `root`, or null.
    static Node* resolve(Node& root, const std::string& path);

private:
    static void logMissing(const std::string& what, const std::string& path);

    std::vector<Track> _tracks;
    std::vector<Event> _events;
};

template <class C>
AnimationClip& AnimationClip::event(float time, void (C::*method)(), std::string path) {
    std::string label = path.empty() ? std::string("method") : "method on " + path;
    return event(time, label, [method, path, label](Node& root) {
        Node* target = resolve(root, path);
        C* component = target ? target->getComponent<C>() : nullptr;
        if (!component) {
            logMissing(label, path);
            return;
        }
        (component->*method)();
    });
}

} // namespace engine::anim
