#include "content/props/CustomerClips.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace content {

using engine::Quat;
using engine::Vec3;
using engine::anim::AnimationClip;
using engine::tween::Ease;
using Key = AnimationClip::Key;
using Property = AnimationClip::Property;

namespace {

/// The turn of the figure towards the cone while it reaches (degrees about y).
constexpr float kReachYaw = 22.f;
/// How far the figure leans in while it reaches.
constexpr Vec3 kLean{-0.3f, -0.12f, 0.25f};

Quat yaw(float degrees) {
    return engine::vec::angleAxis(degrees, engine::vec::up);
}

/// Euler angles of q, each shifted by whole turns to lie nearest `near`, picking the nearer of the two
/// Euler triples that make the same turn, so a blend from `near` turns the short way.
Vec3 eulerNear(const Quat& q, Vec3 near) {
    const Vec3 e = engine::vec::eulerAngles(q);
    const auto unwrap = [&](Vec3 v) {
        for (int i = 0; i < 3; ++i)
            v[i] += 360.f * std::round((near[i] - v[i]) / 360.f);
        return v;
    };
    const Vec3 a = unwrap(e);
    const Vec3 b = unwrap(Vec3(180.f - e.x, e.y + 180.f, e.z + 180.f));
    return glm::length(a - near) <= glm::length(b - near) ? a : b;
}

/// The arm's local turn (about its shoulder, in the root's space) that points it from `shoulder` towards
/// `hand`, for a root at `root` turned by `rootYaw`.
Quat armTowards(Vec3 root, float rootYaw, Vec3 shoulder, Vec3 hand) {
    const Quat r = yaw(rootYaw);
    const Vec3 s = root + engine::vec::rotate(r, shoulder);
    const Vec3 dir = engine::vec::rotate(glm::inverse(r), glm::normalize(hand - s));
    return engine::vec::fromTo(engine::vec::down, dir);
}

/// Keys of a walk from `from` to `to` over [t0, t1]: the root bobs up on every step.
std::vector<Key> walk(Vec3 from, Vec3 to, float t0, float t1, int steps) {
    std::vector<Key> keys;
    for (int i = 0; i <= steps * 2; ++i) {
        const float f = float(i) / float(steps * 2);
        const Vec3 p = glm::mix(from, to, f) + Vec3(0.f, i % 2 == 1 ? 0.16f : 0.f, 0.f);
        keys.push_back({t0 + (t1 - t0) * f, p, Ease::InOutSine});
    }
    return keys;
}

/// Keys of the sway that goes with a walk: the root rolls from side to side.
std::vector<Key> sway(float t0, float t1, int steps, float yawDegrees) {
    std::vector<Key> keys;
    for (int i = 0; i <= steps * 2; ++i) {
        const float f = float(i) / float(steps * 2);
        const float roll = i == 0 || i == steps * 2 ? 0.f : (i % 4 == 1 ? 5.f : i % 4 == 3 ? -5.f : 0.f);
        keys.push_back({t0 + (t1 - t0) * f, Vec3(0.f, yawDegrees, roll), Ease::InOutSine});
    }
    return keys;
}

/// A blink: the eyes squeeze shut and open at `t`.
void blink(std::vector<Key>& keys, float t) {
    keys.push_back({t - 0.06f, Vec3(1.f), Ease::Linear});
    keys.push_back({t, Vec3(1.f, 0.1f, 1.f), Ease::Linear});
    keys.push_back({t + 0.08f, Vec3(1.f), Ease::Linear});
}

/// The poses a reaction passes through.
struct Poses {
    Vec3 idleNear{0.f, 0.f, -10.f}, idleFar{0.f, 0.f, 10.f};
    Vec3 reachNear, carryNear, cheerNear{0.f, 0.f, -150.f}, cheerFar{0.f, 0.f, 150.f};
    Vec3 handReach, handCarry;
    Vec3 leanAt;
};

Poses posesOf(const CustomerClips::Rig& rig) {
    Poses p;
    p.leanAt = rig.atCounter + kLean;
    const Quat reach = armTowards(p.leanAt, kReachYaw, rig.shoulderNear, rig.grab);
    p.reachNear = eulerNear(reach, p.idleNear);
    // Carrying: the hand at chest height in front of the figure, the cone upright beside its face.
    const Vec3 carryHand = rig.atCounter + Vec3(-1.05f, -1.55f, -1.1f);
    const Quat carry = armTowards(rig.atCounter, 0.f, rig.shoulderNear, carryHand);
    p.carryNear = eulerNear(carry, p.reachNear);
    // The hand turns back what its arm turns, so a cone it holds stays upright.
    p.handReach = eulerNear(glm::inverse(reach), Vec3(0.f));
    p.handCarry = eulerNear(glm::inverse(carry), p.handReach);
    return p;
}

/// The clip of a reaction: the figure walks in, optionally cheers, reaches, takes the cone at `grabAt`,
/// carries it, hops and walks off.
std::shared_ptr<AnimationClip> reaction(const CustomerClips::Rig& rig, const Poses& p, bool wow,
                                        std::function<void(engine::Node&)> onPickup) {
    auto clip = std::make_shared<AnimationClip>(wow ? "pickupwow" : "pickup");
    const float arrive = 1.f;
    const float reachFrom = wow ? 1.5f : arrive;
    const float grabAt = wow ? CustomerClips::pickupWowTime : CustomerClips::pickupTime;
    const float carried = grabAt + 0.45f;
    const float hopEnd = carried + (wow ? 0.9f : 0.4f);
    const float leave = hopEnd + 0.15f;
    const float end = wow ? CustomerClips::pickupWowLength : CustomerClips::pickupLength;
    clip->length = end;

    // The root: in, lean to the cone, back, hop, out.
    std::vector<Key> pos = walk(rig.entry, rig.atCounter, 0.f, arrive, 4);
    if (wow) {
        pos.push_back({arrive + 0.2f, rig.atCounter + Vec3(0.f, 0.55f, 0.f), Ease::OutQuad});
        pos.push_back({arrive + 0.42f, rig.atCounter, Ease::InQuad});
    }
    pos.push_back({reachFrom, rig.atCounter, Ease::InOutSine});
    pos.push_back({grabAt, p.leanAt, Ease::InOutSine});
    pos.push_back({carried, rig.atCounter, Ease::InOutSine});
    const int hops = wow ? 2 : 1;
    for (int h = 0; h < hops; ++h) {
        const float t0 = carried + (hopEnd - carried) * float(h) / float(hops);
        const float t1 = carried + (hopEnd - carried) * float(h + 1) / float(hops);
        pos.push_back({(t0 + t1) * 0.5f, rig.atCounter + Vec3(0.f, wow ? 0.45f : 0.3f, 0.f), Ease::OutQuad});
        pos.push_back({t1, rig.atCounter, Ease::InQuad});
    }
    for (const Key& k : walk(rig.atCounter, rig.exit, leave, end, 5))
        if (k.time > leave)
            pos.push_back(k);
    clip->track("", Property::Position, pos);

    std::vector<Key> rot = sway(0.f, arrive, 4, 0.f);
    rot.push_back({reachFrom, Vec3(0.f), Ease::InOutSine});
    rot.push_back({grabAt, Vec3(0.f, kReachYaw, 0.f), Ease::InOutSine});
    rot.push_back({carried, Vec3(0.f, 6.f, 0.f), Ease::InOutSine});
    rot.push_back({leave, Vec3(0.f, 0.f, 0.f), Ease::InOutSine});
    for (const Key& k : sway(leave, end, 5, 0.f))
        if (k.time > leave)
            rot.push_back(k);
    clip->track("", Property::Rotation, rot);

    // The near arm: hangs, (cheers), reaches, carries.
    std::vector<Key> near = {{0.f, p.idleNear, Ease::InOutSine}, {arrive, p.idleNear, Ease::InOutSine}};
    if (wow) {
        near.push_back({arrive + 0.2f, p.cheerNear, Ease::InOutSine});
        near.push_back({arrive + 0.45f, p.idleNear, Ease::InOutSine});
    }
    near.push_back({reachFrom, p.idleNear, Ease::InOutSine});
    near.push_back({grabAt, p.reachNear, Ease::InOutSine});
    near.push_back({carried, p.carryNear, Ease::InOutSine});
    clip->track("armNear", Property::Rotation, near);
    clip->track("armNear/hand", Property::Rotation,
                {{reachFrom, Vec3(0.f), Ease::InOutSine},
                 {grabAt, p.handReach, Ease::InOutSine},
                 {carried, p.handCarry, Ease::InOutSine}});

    // The far arm: swings while walking; cheers and waves on a decorated ice cream.
    std::vector<Key> far;
    for (int i = 0; i <= 4; ++i)
        far.push_back(
            {arrive * float(i) / 4.f, p.idleFar + Vec3(i % 2 ? 14.f : -14.f, 0.f, 0.f), Ease::InOutSine});
    if (wow) {
        far.push_back({arrive + 0.2f, p.cheerFar, Ease::InOutSine});
        far.push_back({arrive + 0.45f, p.idleFar, Ease::InOutSine});
        for (int i = 0; i < 4; ++i)
            far.push_back(
                {carried + 0.2f * float(i + 1), Vec3(0.f, 0.f, i % 2 ? 120.f : 160.f), Ease::InOutSine});
        far.push_back({leave + 0.3f, p.idleFar, Ease::InOutSine});
    } else {
        far.push_back({carried, p.idleFar, Ease::InOutSine});
        far.push_back({carried + 0.2f, Vec3(0.f, 0.f, 40.f), Ease::InOutSine});
        far.push_back({hopEnd, p.idleFar, Ease::InOutSine});
    }
    for (int i = 1; i <= 5; ++i)
        far.push_back({leave + (end - leave) * float(i) / 5.f,
                       p.idleFar + Vec3(i % 2 ? 14.f : -14.f, 0.f, 0.f), Ease::InOutSine});
    clip->track("armFar", Property::Rotation, far);

    // The head looks at the cone as it reaches, and tilts happily once it has it.
    clip->track("head", Property::Rotation,
                {{reachFrom, Vec3(0.f), Ease::InOutSine},
                 {grabAt, Vec3(14.f, 18.f, 0.f), Ease::InOutSine},
                 {carried + 0.1f, Vec3(-4.f, 10.f, 8.f), Ease::InOutSine},
                 {leave, Vec3(0.f, 0.f, -6.f), Ease::InOutSine},
                 {end, Vec3(0.f), Ease::InOutSine}});
    std::vector<Key> eyes;
    for (float t : {0.55f, reachFrom + 0.2f, leave + 0.6f})
        blink(eyes, t);
    clip->track("head/eyes", Property::Scale, eyes);

    // Face and bubble: a big smile and the bubble from the reaction on.
    const float happyFrom = wow ? arrive + 0.05f : grabAt + 0.1f;
    clip->track("head/smile", Property::Active,
                {{0.f, Vec3(1.f), Ease::Linear}, {happyFrom, Vec3(0.f), Ease::Linear}});
    clip->track("head/grin", Property::Active,
                {{0.f, Vec3(0.f), Ease::Linear}, {happyFrom, Vec3(1.f), Ease::Linear}});
    clip->track(wow ? "wowBubble" : "bubble", Property::Active,
                {{0.f, Vec3(0.f), Ease::Linear}, {happyFrom, Vec3(1.f), Ease::Linear}});
    clip->track(wow ? "wowBubble" : "bubble", Property::Scale,
                {{happyFrom, Vec3(0.2f), Ease::OutBack}, {happyFrom + 0.3f, Vec3(1.f), Ease::Linear}});

    clip->event(grabAt, "pickup", [call = std::move(onPickup)](engine::Node& customer) {
        if (call)
            call(customer);
        else
            engine::Log::warning("customer '" + customer.name() +
                                 "' took the cone, but nothing listens for it");
    });
    return clip;
}

} // namespace

float CustomerClips::armLength(const Rig& rig) {
    const Vec3 lean = rig.atCounter + kLean;
    const Vec3 s = lean + engine::vec::rotate(yaw(kReachYaw), rig.shoulderNear);
    return glm::length(rig.grab - s);
}

std::shared_ptr<const engine::anim::AnimatorController>
CustomerClips::controller(const Rig& rig, std::function<void(engine::Node&)> onPickup) {
    const Poses p = posesOf(rig);
    auto idle = std::make_shared<AnimationClip>("idle", true);
    idle->length = 1.f;
    idle->track("", Property::Position, {{0.f, rig.entry, Ease::Linear}});
    idle->track("", Property::Rotation, {{0.f, Vec3(0.f), Ease::Linear}});
    idle->track("armNear", Property::Rotation, {{0.f, p.idleNear, Ease::Linear}});
    idle->track("armFar", Property::Rotation, {{0.f, p.idleFar, Ease::Linear}});
    idle->track("bubble", Property::Active, {{0.f, Vec3(0.f), Ease::Linear}});
    idle->track("wowBubble", Property::Active, {{0.f, Vec3(0.f), Ease::Linear}});

    auto c = std::make_shared<engine::anim::AnimatorController>();
    c->parameter("pickup").parameter("pickupwow");
    c->state("idle", idle)
        .state("pickup", reaction(rig, p, false, onPickup))
        .state("pickupwow", reaction(rig, p, true, onPickup));
    c->defaultState = "idle";
    c->transition({"idle", "pickupwow", "pickupwow", true, -1.f, 0.f});
    c->transition({"idle", "pickup", "pickup", true, -1.f, 0.f});
    return c;
}

} // namespace content
