#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::tween {

/// A tween made of tweens and callbacks placed on one timeline. Parts are placed when they are added:
/// append at the current end, join at the start of the last appended part, interval moves the end,
/// callback sits at the current end. Parts play in the order of their places (ties in the order they
/// were added); inside a sequence a part's own delay counts and endless loops play once. A part whose
/// target goes ends quietly and the sequence plays on; the sequence itself ends with its owner. When
/// the sequence loops, every part plays again from its start values and every callback runs again.
class SequenceCore final : public TweenCore {
public:
    explicit SequenceCore(const Object& owner) : TweenCore(owner, 0.f) {}

    void append(std::shared_ptr<TweenCore> part);
    void join(std::shared_ptr<TweenCore> part);
    void interval(float seconds);
    void callback(std::function<void()> fn);

    void kill() override;
    void rewind() override;
    int killTarget(const LifeToken* token) override;

    /// Length of one play of the timeline.
    double timelineLength() const { return _end; }

private:
    struct Item {
        double at = 0.0;
        double span = 0.0;
        std::shared_ptr<TweenCore> tween; // null for a callback
        std::function<void()> fn;
        bool done = false;
    };

    void place(std::shared_ptr<TweenCore> part, double at);
    void render(double loopTime) override;
    void endLoop() override;
    void resetItems();
    void sortIfNeeded();

    std::vector<Item> _items;
    double _end = 0.0;
    double _lastStart = 0.0;
    bool _unsorted = false;
};

} // namespace engine::tween
