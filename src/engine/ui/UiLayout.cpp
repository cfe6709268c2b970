/*
 * Turns a scene's node tree into flat rectangles, each with a matrix to screen pixels, and finds
 * which of them a pointer hits. A canvas starts from a root element covering the screen; place()
 * then derives a child from its parent, so the map, alpha, flags and clip build up on the way
 * down. layout() does this for whole canvases, element() for a single node's chain of ancestors.
 * raycast() and hitButton() read layout()'s list from its end, so its order decides what lies on
 * top. Nothing is cached: a result holds only for the tree and screen size it came from.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectMask.h"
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

// glm indexes columns first, so m[0][1] is the second row of the first column. A positive angle
// turns counter-clockwise while y points up: 90 degrees takes (1, 0) to (0, 1).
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

/// The element of `node` inside its parent's element.
UiElement place(const Node& node, const UiElement& parent) {
    // Starting from a copy hands down the canvas, alpha, flags and clip, and leaves a node without
    // a RectTransform with its parent's rectangle and map.
    UiElement e = parent;
    e.node = const_cast<Node*>(&node);
    if (const auto* rt = node.getComponent<RectTransform>()) {
        const Vec2 psize = parent.rectMax - parent.rectMin;
        const Vec2 aMin = parent.rectMin + rt->anchorMin * psize;
        const Vec2 aMax = parent.rectMin + rt->anchorMax * psize;
        // With equal anchors sizeDelta is the size itself; with anchors apart it is added to the
        // stretch. In a parent 1080 wide, anchors 0 and 1 with sizeDelta -40 give 1040, which a
        // pivot of 0.5 and local position 0 place at 20..1060.
        const Vec2 size = (aMax - aMin) + rt->sizeDelta;
        const Vec2 ref = aMin + (aMax - aMin) * rt->pivot;
        const Vec3 lp = node.localPosition();
        const Vec2 pivotPos = ref + Vec2(lp.x, lp.y);
        e.rectMin = pivotPos - rt->pivot * size;
        e.rectMax = e.rectMin + size;
        const Vec3 s = node.localScale();
        // The rectangle stays unscaled and unturned in the parent's units; scale and turn go into
        // the matrix alone. Read from the right, it moves the pivot to the origin, scales, turns
        // and moves back, so the pivot itself stays put.
        const float z = node.localEulerAngles().z;
        e.toScreen =
            parent.toScreen * translate2(pivotPos) * rotate2(z) * scale2({s.x, s.y}) * translate2(-pivotPos);
    }
    // Groups can only restrict further: a nested group cannot switch back on what one above it has
    // switched off.
    if (const auto* group = node.getComponent<CanvasGroup>()) {
        e.alpha *= group->alpha;
        e.interactable = e.interactable && group->interactable;
        e.blocksRaycasts = e.blocksRaycasts && group->blocksRaycasts;
    }
    // This has to follow the placement, since the mask clips to the node's own rectangle. The clip
    // is the upright box around the four screen corners, so a turned mask clips to its bounding
    // box, not to its slanted edges.
    if (const auto* mask = node.getComponent<RectMask>(); mask && mask->enabled()) {
        Vec2 lo(1e30f), hi(-1e30f);
        for (const Vec2& c : e.screenCorners()) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        if (e.clipped) {
            lo = glm::max(lo, e.clipMin);
            hi = glm::min(hi, e.clipMax);
        }
        e.clipped = true;
        e.clipMin = lo;
        e.clipMax = glm::max(hi, lo); // an empty overlap stays empty
    }
    return e;
}

// An inactive node drops its whole subtree. A parent is pushed before its children, which gives
// the drawing order that raycast() relies on.
void walk(Node& node, const UiElement& parent, std::vector<UiElement>& out) {
    if (!node.activeSelf())
        return;
    const UiElement e = place(node, parent);
    out.push_back(e);
    for (int i = 0; i < node.childCount(); ++i)
        walk(node.child(i), e, out);
}

/// The element of a canvas's own node, covering the whole screen.
UiElement canvasRoot(Node& node, const Canvas& canvas, Vec2 screenSize) {
    const float s = UiLayout::scaleFactor(canvas, screenSize);
    UiElement root;
    root.canvas = &canvas;
    root.rectMin = {0.f, 0.f};
    // Dividing by the scale makes the root fill the screen at any aspect ratio. For a reference of
    // 1080 x 1920 on a 1080 x 2400 screen, matching the height gives a scale of 1.25 and a root of
    // 864 x 1920.
    root.rectMax = screenSize / s;
    root.toScreen = UiLayout::canvasToScreen(canvas, screenSize);
    root.node = &node;
    if (const auto* group = node.getComponent<CanvasGroup>()) {
        root.alpha = group->alpha;
        root.interactable = group->interactable;
        root.blocksRaycasts = group->blocksRaycasts;
    }
    return root;
}

// The search stops at the first enabled canvas on each branch, but looks on below a disabled one.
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

Vec2 UiElement::screenCentre() const {
    return apply(toScreen, 0.5f * (rectMin + rectMax));
}

Vec2 UiElement::screenPivot() const {
    const auto* rt = node ? node->getComponent<RectTransform>() : nullptr;
    const Vec2 pivot = rt ? rt->pivot : Vec2(0.5f);
    return apply(toScreen, rectMin + pivot * (rectMax - rectMin));
}

Vec2 UiElement::toLocal(Vec2 screenPoint) const {
    return apply(glm::inverse(toScreen), screenPoint);
}

bool UiElement::contains(Vec2 screenPoint) const {
    // The clip is tested in screen pixels, before the point is mapped back, because it is upright
    // there even when the rectangle is turned. Points on an edge count as inside.
    if (clipped && (screenPoint.x < clipMin.x || screenPoint.x > clipMax.x || screenPoint.y < clipMin.y ||
                    screenPoint.y > clipMax.y))
        return false;
    // Back into the element's own canvas units, where the rectangle is axis-aligned.
    const Vec2 p = toLocal(screenPoint);
    return p.x >= rectMin.x && p.x <= rectMax.x && p.y >= rectMin.y && p.y <= rectMax.y;
}

// Blending logarithms treats doubling and halving as opposites: ratios of 2 and 0.5 at a match of
// 0.5 give 1, where a plain average would give 1.25. The lower bound of one pixel keeps the
// logarithm finite for an empty screen.
float UiLayout::scaleFactor(const Canvas& canvas, Vec2 screenSize) {
    const float lw = std::log2(std::max(screenSize.x, 1.f) / canvas.referenceResolution.x);
    const float lh = std::log2(std::max(screenSize.y, 1.f) / canvas.referenceResolution.y);
    return std::exp2(lw + (lh - lw) * canvas.matchWidthOrHeight);
}

glm::mat3 UiLayout::canvasToScreen(const Canvas& canvas, Vec2 screenSize) {
    const float s = scaleFactor(canvas, screenSize);
    // Canvas units (y up) to pixels (y down).
    return translate2({0.f, screenSize.y}) * scale2({s, -s});
}

std::vector<UiElement> UiLayout::layout(const Scene& scene, Vec2 screenSize) {
    std::vector<std::pair<Node*, const Canvas*>> canvases;
    for (Node* root : scene.roots())
        findCanvases(*root, canvases);
    // The sort must be stable so that canvases of equal sortOrder keep their scene order.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const auto& a, const auto& b) { return a.second->sortOrder < b.second->sortOrder; });
    std::vector<UiElement> out;
    for (auto& [node, canvas] : canvases) {
        const UiElement root = canvasRoot(*node, *canvas, screenSize);
        out.push_back(root);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), root, out);
    }
    return out;
}

std::optional<UiElement> UiLayout::element(const Node& node, Vec2 screenSize) {
    if (!node.activeInHierarchy())
        return std::nullopt;
    // The chain from the nearest enabled canvas down to the node.
    std::vector<const Node*> chain;
    const Node* n = &node;
    const Canvas* canvas = nullptr;
    // The climb stops before the canvas's node is added, as canvasRoot() makes that element.
    // Asking for the canvas's own node thus leaves the chain empty and returns the root.
    for (; n; n = n->parent()) {
        if (const auto* c = n->getComponent<Canvas>(); c && c->enabled()) {
            canvas = c;
            break;
        }
        chain.push_back(n);
    }
    if (!canvas)
        return std::nullopt;
    UiElement e = canvasRoot(const_cast<Node&>(*n), *canvas, screenSize);
    // The chain was gathered from the node upwards, so it is walked backwards to have each parent
    // placed before its child.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        e = place(**it, e);
    return e;
}

int UiLayout::raycast(const std::vector<UiElement>& elements, Vec2 screenPoint) {
    // Nothing under the topmost open modal panel is in reach.
    int floor = 0;
    // The last enabled Modal in drawing order sets the floor. With ten elements and a modal at 6,
    // only 9 down to 6 are tested, and a miss there gives -1 even if something below contains the
    // point.
    for (int i = int(elements.size()) - 1; i >= 0; --i)
        if (const auto* m = elements[size_t(i)].node->getComponent<Modal>(); m && m->enabled()) {
            floor = i;
            break;
        }
    for (int i = int(elements.size()) - 1; i >= floor; --i) {
        const UiElement& e = elements[size_t(i)];
        if (!e.blocksRaycasts)
            continue;
        const auto* g = e.node->getComponent<Graphic>();
        if (!g || !g->enabled() || !g->raycastTarget || !e.contains(screenPoint))
            continue;
        return i;
    }
    return -1;
}

Button* UiLayout::hitButton(const std::vector<UiElement>& elements, Vec2 screenPoint) {
    const int hit = raycast(elements, screenPoint);
    if (hit < 0)
        return nullptr;
    // The topmost target decides: its nearest button takes the pointer, or nobody does.
    const UiElement& e = elements[size_t(hit)];
    for (Node* n = e.node; n; n = n->parent()) {
        // The climb ends at the nearest enabled button even if it refuses the press, so an outer
        // button never gets it instead. The flag of the hit element is used, which also counts
        // groups between it and the button.
        if (auto* b = n->getComponent<Button>(); b && b->enabled())
            return (b->interactable && e.interactable) ? b : nullptr;
    }
    return nullptr;
}

} // namespace engine::ui
