#include "engine/ui/UiPosition.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine::ui {
namespace {

std::optional<UiElement> placed(const Node& node) {
    return UiLayout::element(node, node.scene().screen().size());
}

} // namespace

std::optional<Vec2> UiPosition::screenPoint(const Node& node) {
    const auto e = placed(node);
    if (!e)
        return std::nullopt;
    return e->screenPivot();
}

std::optional<Vec2> UiPosition::screenCentre(const Node& node) {
    const auto e = placed(node);
    if (!e)
        return std::nullopt;
    return e->screenCentre();
}

std::optional<Vec2> UiPosition::screenToLocal(const Node& space, Vec2 screenPoint) {
    const auto e = placed(space);
    if (!e)
        return std::nullopt;
    return e->toLocal(screenPoint);
}

std::optional<Vec2> UiPosition::pointIn(const Node& node, const Node& space) {
    const auto p = screenPoint(node);
    if (!p)
        return std::nullopt;
    return screenToLocal(space, *p);
}

std::optional<Vec3> UiPosition::localPositionOver(const Node& node, const Node& target) {
    const auto* rt = node.getComponent<RectTransform>();
    const Node* parent = node.parent();
    if (!rt || !parent)
        return std::nullopt;
    const auto self = placed(node);
    const auto goal = screenPoint(target);
    const auto parentElement = placed(*parent);
    if (!self || !goal || !parentElement)
        return std::nullopt;
    // The pivot is where the local position puts it in the parent's frame; the node's own scale and
    // turn leave it in place. Moving the local position moves the pivot by the same amount there.
    const Vec2 pivotNow = self->rectMin + rt->pivot * (self->rectMax - self->rectMin);
    const Vec2 pivotGoal = parentElement->toLocal(*goal);
    const Vec3 lp = node.localPosition();
    return Vec3(lp.x + pivotGoal.x - pivotNow.x, lp.y + pivotGoal.y - pivotNow.y, lp.z);
}

} // namespace engine::ui
