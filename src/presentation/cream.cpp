#include "presentation/cream.h"

#include <algorithm>

#include "engine/Collider.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace presentation {
namespace {
constexpr const char* kStaticTag = "static";
}

float cream::settleScale(float y) {
    // std::max with the bound first also turns a NaN height into the smallest scale.
    return std::max(kMinScale, 1.f + (kNeutralHeight - y) / kHeightPerScale);
}

void cream::start() {
    fallSeq = engine::tween::sequence(*this, scene());
    fallSeq.append(engine::tween::moveYTo(node(), 0.f, fallSpeed));
}

void cream::onTriggerEnter(engine::Collider& other) {
    engine::Node& surface = other.node();
    if (surface.tag() != kStaticTag)
        return;
    // A blob that others have stuck to may touch one of them again; hanging it under its own descendant
    // would make a loop of parents, so it stays where it is.
    if (surface.isChildOf(node())) {
        engine::Log::debug("cream: '" + node().name() + "' touched '" + surface.name() +
                           "', which hangs below it; left where it is");
        return;
    }
    fallSeq.tween().kill();
    const float s = settleScale(node().position().y);
    node().setLocalScale(engine::Vec3(s));
    node().setParent(&surface, true);
    invoke(kStaticDelay, [this] { node().setTag(kStaticTag); });
}

} // namespace presentation
