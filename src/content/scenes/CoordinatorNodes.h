#pragma once

namespace engine {
class Scene;
}

namespace content {

/// The nodes of the coordinators that outlive a load of the scene: the analytics and attribution relays,
/// the ad coordinator (and the Chinese edition's), and the haptics switch. Each keeps one instance across
/// loads by itself: a copy made by a later load removes itself, so a scene factory may build them at
/// every load. The one place that makes them.
class CoordinatorNodes {
public:
    /// Seconds of play between interstitials.
    static constexpr float interstitialInterval = 30.f;

    /// Makes the coordinators' nodes in `scene`; `chinese` adds the Chinese edition's ad coordinator.
    static void build(engine::Scene& scene, bool chinese);
};

} // namespace content
