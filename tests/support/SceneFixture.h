#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Behaviour.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace testsupport {

/// An ordered list of events that test behaviours write into; compared as a whole.
struct Trace {
    std::vector<std::string> events;

    void add(std::string event) { events.push_back(std::move(event)); }
    void clear() { events.clear(); }
    /// Number of events equal to `event`.
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }
};

/// A behaviour that writes each lifecycle hook it receives into a trace as "<label>.<hook>".
class Probe : public engine::Behaviour {
public:
    Probe() = default;
    /// Records from the first hook on (awake runs inside addComponent on an active node).
    Probe(Trace* trace_, std::string label_) : trace(trace_), label(std::move(label_)) {}

    Trace* trace = nullptr; ///< where events go
    std::string label;      ///< prefix of every event

    void awake() override { add("awake"); }
    void onEnable() override { add("onEnable"); }
    void onDisable() override { add("onDisable"); }
    void start() override { add("start"); }
    void update() override {
        ++updates;
        add("update");
    }
    void onDestroy() override { add("onDestroy"); }

    int updates = 0;

private:
    void add(const char* hook) {
        if (trace)
            trace->add(label + "." + hook);
    }
};

/// A windowless scene with a manual clock: tests build nodes and step frames of chosen lengths.
class SceneFixture : public ::testing::Test {
protected:
    /// Declared before the scene, so that the hooks the scene's teardown calls can still write here.
    Trace trace;
    engine::Scene scene;

    /// Steps `frames` frames of `dt` seconds of real time each.
    void stepFrames(int frames, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i)
            scene.step(dt);
    }

    /// Steps frames of `dt` until `seconds` of real time have gone (the frame count is rounded).
    void stepSeconds(double seconds, float dt) { stepFrames(int(std::lround(seconds / dt)), dt); }

    /// A root node carrying a probe that records into `trace`.
    Probe& probeNode(const std::string& name, Trace& trace, engine::Node* parent = nullptr) {
        engine::Node& n = scene.createNode(name, parent);
        return n.addComponent<Probe>(&trace, name);
    }
};

} // namespace testsupport
