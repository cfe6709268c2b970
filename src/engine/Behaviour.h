#pragma once

#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"

namespace engine {

class Collider;

/// A component with the frame lifecycle. The scene calls, in this order of a behaviour's life:
/// awake once when it is created on an active node (or when its node is first activated, or after the
/// whole clone it belongs to exists); onEnable each time it becomes active and enabled; start once
/// before its first update; update every frame while active and enabled; onTriggerEnter when a
/// collider of its node begins to touch another node's collider and at least one of the two is a
/// trigger (so a node with a plain collider is told when it touches someone else's trigger), given
/// the other collider; onDisable and onDestroy when it goes. Apart from that life, onPause when the app
/// goes to the background and onResume when it comes back (see Scene::notifyResume), while active and
/// enabled.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}
    ~Behaviour() override = default;

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onDestroy() {}
    virtual void onPause() {}
    virtual void onResume() {}

    /// Starts a routine owned by this behaviour: it runs now up to its first wait and is stopped when
    /// this behaviour's node is destroyed.
    RoutineHandle startRoutine(Routine routine);
    /// Stops every routine this behaviour owns.
    void stopAllRoutines();
    /// Calls fn once after `delay` seconds of game time, unless this behaviour is destroyed first.
    void invoke(float delay, std::function<void()> fn);
    /// Calls fn first after `firstDelay` seconds and then every `interval` seconds of game time; long
    /// frames catch up with several calls.
    void invokeRepeating(float firstDelay, float interval, std::function<void()> fn);
    /// Cancels every delayed and repeating call of this behaviour.
    void cancelInvoke();

    /// Frame duration in scaled game time (shortcut for scene().time().deltaTime()).
    float deltaTime() const;

    bool awoken() const { return _awoken; }
    bool started() const { return _started; }

    void onActiveChanged(bool activeAndEnabled) override;

private:
    friend class Scene;
    bool _awoken = false;
    bool _started = false;
    bool _queuedForStart = false;
};

} // namespace engine
