/*
 * Builds keyframe clips and answers questions about them: the value of a track at a time, the
 * clip's length and the node a path leads to. Adding a track or an event puts it in time order,
 * and sample(), duration() and the animator's event search all rely on that order instead of
 * checking it.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"

namespace engine::anim {

AnimationClip& AnimationClip::track(std::string path, Property property, std::vector<Key> keys) {
    // The stable sort keeps keys of equal time as given, so two keys at one time between others
    // make a jump: the value runs up to the first and goes on from the second.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    _tracks.push_back({std::move(path), property, std::move(keys)});
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string name, std::function<void(Node&)> call) {
    Event e{time, std::move(name), std::move(call)};
    // After the events of the same time already there, so equal times keep the order they were added.
    const auto at = std::upper_bound(_events.begin(), _events.end(), time,
                                     [](float t, const Event& other) { return t < other.time; });
    _events.insert(at, std::move(e));
    return *this;
}

// An explicit length wins even when keys or events lie beyond it. Otherwise the sorted order makes
// the last element of each list its latest.
float AnimationClip::duration() const {
    if (length > 0.f)
        return length;
    float end = 0.f;
    for (const Track& t : _tracks)
        if (!t.keys.empty())
            end = std::max(end, t.keys.back().time);
    if (!_events.empty())
        end = std::max(end, _events.back().time);
    return end;
}

Vec3 AnimationClip::sample(const Track& track, float time) {
    const auto& keys = track.keys;
    if (keys.empty())
        return Vec3(0.f);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The first key after the time; the segment runs from the key before it.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // A finite time that got past the checks above lies strictly between the first and last keys,
    // so both neighbours exist. With keys at 0, 1 and 3, time 1.5 takes those at 1 and 3, a
    // quarter of the way along.
    const Key& a = *(next - 1);
    const Key& b = *next;
    if (track.property == Property::Active)
        return a.value;
    const float span = b.time - a.time;
    const float e = span > 0.f ? tween::evaluate(a.ease, (time - a.time) / span) : 1.f;
    return a.value + (b.value - a.value) * e;
}

Node* AnimationClip::resolve(Node& root, const std::string& path) {
    Node* n = &root;
    size_t from = 0;
    // Each turn takes one name and goes down one level: "lid/hinge" looks for "lid", then for
    // "hinge" below it. The first child of a matching name wins, and a missing one makes n null,
    // which ends the search.
    while (n && from < path.size()) {
        const size_t slash = path.find('/', from);
        const std::string name =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        Node* found = nullptr;
        for (int i = 0; i < n->childCount() && !found; ++i)
            if (n->child(i).name() == name)
                found = &n->child(i);
        n = found;
        from = slash == std::string::npos ? path.size() : slash + 1;
    }
    return n;
}

void AnimationClip::logMissing(const std::string& what, const std::string& path) {
    // For an empty path the label says only "method", so the place is added here.
    Log::warning("animation event: nothing to call the " + what +
                 (path.empty() ? " of the animator's node" : "") + " on; the event is skipped");
}

} // namespace engine::anim
