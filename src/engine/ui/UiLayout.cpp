#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

glm::mat3 translate2(Vec2 t) {
    glm::mat3 m(1.f);
    m[2] = glm::vec3(t, 1.f);
    return m;
}

glm::mat3 scale2(Vec2 s) {
    glm::mat3 m(1.f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

glm::mat3 rotate2(float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    glm::mat3 m(1.f);
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
    return m;
}

Vec2 apply(const glm::mat3& m, Vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1.f);
    return {r.x, r.y};
}

void walk(Node& node, const UiElement& parent, std::vector<UiElement>& out) {
    if (!node.activeSelf())
        return;
    UiElement e = parent;
    e.node = &node;
    if (const auto* rt = node.getComponent<RectTransform>()) {
        const Vec2 psize = parent.rectMax - parent.rectMin;
        const Vec2 aMin = parent.rectMin + rt->anchorMin * psize;
        const Vec2 aMax = parent.rectMin + rt->anchorMax * psize;
        const Vec2 size = (aMax - aMin) + rt->sizeDelta;
        const Vec2 ref = aMin + (aMax - aMin) * rt->pivot;
        const Vec3 lp = node.localPosition();
        const Vec2 pivotPos = ref + Vec2(lp.x, lp.y);
        e.rectMin = pivotPos - rt->pivot * size;
        e.rectMax = e.rectMin + size;
        const Vec3 s = node.localScale();
        const float z = node.localEulerAngles().z;
        e.toScreen =
            parent.toScreen * translate2(pivotPos) * rotate2(z) * scale2({s.x, s.y}) * translate2(-pivotPos);
    }
    if (const auto* group = node.getComponent<CanvasGroup>()) {
        e.alpha *= group->alpha;
        e.interactable = e.interactable && group->interactable;
        e.blocksRaycasts = e.blocksRaycasts && group->blocksRaycasts;
    }
    out.push_back(e);
    for (int i = 0; i < node.childCount(); ++i)
        walk(node.child(i), e, out);
}

void findCanvases(Node& node, std::vector<std::pair<Node*, const Canvas*>>& out) {
    if (!node.activeInHierarchy())
        return;
    if (const auto* c = node.getComponent<Canvas>(); c && c->enabled()) {
        out.emplace_back(&node, c);
        return; // a canvas lays out its own subtree
    }
    for (int i = 0; i < node.childCount(); ++i)
        findCanvases(node.child(i), out);
}

} // namespace

std::array<Vec2, 4> UiElement::screenCorners() const {
    return {apply(toScreen, rectMin), apply(toScreen, {rectMax.x, rectMin.y}), apply(toScreen, rectMax),
            apply(toScreen, {rectMin.x, rectMax.y})};
}

bool UiElement::contains(Vec2 screenPoint) const {
    // Back into the element's own canvas units, where the rectangle is axis-aligned.
    const Vec2 p = apply(glm::inverse(toScreen), screenPoint);
    return p.x >= rectMin.x && p.x <= rectMax.x && p.y >= rectMin.y && p.y <= rectMax.y;
}

float UiLayout::scaleFactor(const Canvas& canvas, Vec2 screenSize) {
    const float lw = std::log2(std::max(screenSize.x, 1.f) / canvas.referenceResolution.x);
    const float lh = std::log2(std::max(screenSize.y, 1.f) / canvas.referenceResolution.y);
    return std::exp2(lw + (lh - lw) * canvas.matchWidthOrHeight);
}

std::vector<UiElement> UiLayout::layout(const Scene& scene, Vec2 screenSize) {
    std::vector<std::pair<Node*, const Canvas*>> canvases;
    for (Node* root : scene.roots())
        findCanvases(*root, canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.second->sortOrder < b.second->sortOrder; });
    std::vector<UiElement> out;
    for (auto& [node, canvas] : canvases) {
        const float s = scaleFactor(*canvas, screenSize);
        UiElement root;
        root.canvas = canvas;
        root.rectMin = {0.f, 0.f};
        root.rectMax = screenSize / s;
        // Canvas units (y up) to pixels (y down).
        root.toScreen = translate2({0.f, screenSize.y}) * scale2({s, -s});
        root.node = node;
        if (const auto* group = node->getComponent<CanvasGroup>()) {
            root.alpha = group->alpha;
            root.interactable = group->interactable;
            root.blocksRaycasts = group->blocksRaycasts;
        }
        out.push_back(root);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), root, out);
    }
    return out;
}

Button* UiLayout::hitButton(const std::vector<UiElement>& elements, Vec2 screenPoint) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const UiElement& e = *it;
        if (!e.blocksRaycasts)
            continue;
        const auto* g = e.node->getComponent<Graphic>();
        if (!g || !g->enabled() || !g->raycastTarget || !e.contains(screenPoint))
            continue;
        // The topmost target decides: its nearest button takes the pointer, or nobody does.
        for (Node* n = e.node; n; n = n->parent()) {
            if (auto* b = n->getComponent<Button>(); b && b->enabled())
                return (b->interactable && e.interactable) ? b : nullptr;
        }
        return nullptr;
    }
    return nullptr;
}

} // namespace engine::ui
