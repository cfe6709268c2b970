/*
 * Plays parts and callbacks against one clock. Adding a part stores its start and span and may
 * move the end, which is also the duration TweenCore counts loops with. TweenCore calls render()
 * with the time inside the loop, and render() gives due parts their local time; at a loop boundary
 * endLoop() plays out the rest and resets the items.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>

namespace engine::tween {

namespace {
constexpr double kClockEps = 1e-6;
} // namespace

void SequenceCore::place(std::shared_ptr<TweenCore> part, double at) {
    if (!part || part.get() == this)
        return;
    part->setNested();
    Item item;
    item.at = at;
    // Read once, here: a delay or loop count set on the part later changes neither its slot nor
    // the cap in render().
    item.span = part->span();
    item.tween = std::move(part);
    _end = std::max(_end, at + item.span);
    if (!_items.empty() && at < _items.back().at)
        _unsorted = true;
    _items.push_back(std::move(item));
    setDuration(_end);
}

void SequenceCore::append(std::shared_ptr<TweenCore> part) {
    // Saved before place() moves the end. After appending 1 s and 2 s parts it is 1, where a join
    // then starts.
    _lastStart = _end;
    place(std::move(part), _end);
}

void SequenceCore::join(std::shared_ptr<TweenCore> part) {
    place(std::move(part), _lastStart);
}

void SequenceCore::interval(float seconds) {
    _end += std::max(0.f, seconds);
    setDuration(_end);
}

void SequenceCore::callback(std::function<void()> fn) {
    Item item;
    item.at = _end;
    item.fn = std::move(fn);
    if (!_items.empty() && item.at < _items.back().at)
        _unsorted = true;
    _items.push_back(std::move(item));
}

void SequenceCore::sortIfNeeded() {
    if (!_unsorted)
        return;
    _unsorted = false;
    std::stable_sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
}

void SequenceCore::render(double loopTime) {
    sortIfNeeded();
    // Parts are visited by index: a callback may add parts, which are picked up on a later render.
    const size_t count = _items.size();
    for (size_t i = 0; i < count; ++i) {
        if (_done)
            return;
        Item& item = _items[i];
        if (loopTime + kClockEps < item.at)
            break;
        if (item.done)
            continue;
        if (!item.tween) {
            // Marked before the call, since the callback may grow the list and leave `item`
            // dangling.
            item.done = true;
            if (item.fn) {
                auto fn = item.fn; // the callback may add parts and move the list
                fn();
            }
            continue;
        }
        std::shared_ptr<TweenCore> part = item.tween; // kept alive while it runs its callbacks
        // Capped so that a long frame still lands the part on its end: at 1 with span 0.5, a loop
        // time of 2 gives 0.5.
        const double local = std::min(loopTime - item.at, item.span);
        // Indexed again because the part's callbacks may have moved the list.
        if (!part->advanceTo(std::max(0.0, local)))
            _items[i].done = true;
    }
}

void SequenceCore::resetItems() {
    for (Item& item : _items) {
        item.done = false;
        if (item.tween) {
            item.tween->rewind();
            // rewind() leaves killed and orphaned parts ended, so they are skipped in the next
            // loop too.
            if (!item.tween->active())
                item.done = true;
        }
    }
}

void SequenceCore::endLoop() {
    // Runs whatever the last frame didn't reach before the items are reset.
    render(_end);
    if (!_done)
        resetItems();
}

void SequenceCore::rewind() {
    TweenCore::rewind();
    if (active())
        resetItems();
}

void SequenceCore::kill() {
    TweenCore::kill();
    for (Item& item : _items)
        if (item.tween)
            item.tween->kill();
}

int SequenceCore::killTarget(const LifeToken* token) {
    if (_done)
        return 0;
    // A match on the sequence's own target counts as one, though its parts are killed with it.
    if (targets(token)) {
        kill();
        return 1;
    }
    int n = 0;
    for (Item& item : _items)
        if (item.tween)
            n += item.tween->killTarget(token);
    return n;
}

} // namespace engine::tween
