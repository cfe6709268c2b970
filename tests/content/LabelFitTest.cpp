// Every label of the game's screens fits: with the longest texts the game writes into them, best fit
// finds a size above its floor, button labels stay on their keys, and nothing reaches past the screen's
// edges, on the shortest (9:16) and tallest (9:19.5) portrait phones, in the program's edition.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "GameSceneFixture.h"
#include "edition/Edition.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/config/flavorConfig.h"
#include "render/TextCache.h"

namespace {

using engine::Node;
using engine::Vec2;
using engine::ui::Text;
using engine::ui::UiElement;

class LabelFitTest : public contenttest::GameSceneFixture {
protected:
    /// Puts up every panel, every key the controller shows later, and the longest texts it writes.
    void worstCase() {
        const bool cn = edition::Edition::isChinese();
        auto& H = h();
        for (Node* root : {H.menu.root, H.game.root, H.match.root, H.box.root, H.gallery.root,
                           H.galleryView.root, H.decoration.root, H.rating.root, H.consent.root})
            root->setActive(true);
        for (Node* key : {H.box.nextBtn, H.box.openBtn, H.box.doubleBtn, H.box.box, H.gallery.emptyNotice})
            key->setActive(true);
        if (H.match.shareNode)
            H.match.shareNode->setActive(true);
        H.menu.levelLabel->text = std::string(cn ? "级 " : "LEVEL ") + "999";
        H.frame.moneyLabel->text = "999.99K";
        H.frame.gemLabel->text = "999.99K";
        H.menu.upgradePrice->text = "999.99K";
        H.match.collectLabel->text = "+200";
        H.match.tripleCollectLabel->text = "+600";
        H.match.matchLabel->text = strings.text("game.match") + "100%";
        H.box.progressLabel->text = "100%";
        std::string longest;
        for (const auto& f : config.flavors.flavorData) {
            const std::string& name = cn ? f.flavorNameCN : f.flavorName;
            if (name.size() > longest.size())
                longest = name;
        }
        for (const auto& key : H.taps.keys)
            key.label->getComponent<Text>()->text = longest;
    }
};

/// The rectangle of an element on screen (its four corners' bounds), in pixels.
std::pair<Vec2, Vec2> bounds(const UiElement& e) {
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Vec2& c : e.screenCorners()) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo, hi};
}

const engine::ui::Button* buttonAbove(const Node& n) {
    for (const Node* p = &n; p; p = p->parent())
        if (const auto* b = p->getComponent<engine::ui::Button>())
            return b;
    return nullptr;
}

TEST_F(LabelFitTest, EveryLabelFitsItsPlaceOnShortAndTallPhones) {
    load();
    worstCase();
    render::TextCache text;
    ASSERT_TRUE(text.hasFace(render::TextCache::Face::Display, false));
    for (const Vec2 screen : {Vec2(1080.f, 1920.f), Vec2(1080.f, 2340.f)}) {
        SCOPED_TRACE("screen " + std::to_string(int(screen.x)) + " x " + std::to_string(int(screen.y)));
        const auto elements = engine::ui::UiLayout::layout(scene, screen);
        std::map<const Node*, const UiElement*> byNode;
        for (const UiElement& e : elements)
            byNode[e.node] = &e;
        int labels = 0;
        for (const UiElement& e : elements) {
            const Text* label = e.node->getComponent<Text>();
            if (!label || label->text.empty() || label->color.a <= 0.f)
                continue;
            ++labels;
            SCOPED_TRACE(e.node->name() + " \"" + label->text + "\"");
            const auto [lo, hi] = bounds(e);
            EXPECT_GE(lo.x, -0.5f);
            EXPECT_GE(lo.y, -0.5f);
            EXPECT_LE(hi.x, screen.x + 0.5f);
            EXPECT_LE(hi.y, screen.y + 0.5f);

            // Best fit as the renderer does it: the size shrinks until the text, outline included, fits.
            const float pxPerUnit = glm::length(glm::vec2(e.toScreen[0]));
            const glm::ivec2 box(int(std::floor((e.rectMax.x - e.rectMin.x) * pxPerUnit)),
                                 int(std::floor((e.rectMax.y - e.rectMin.y) * pxPerUnit)));
            const int maxPx = int(std::lround(label->fontSize * pxPerUnit));
            const int minPx = std::max(1, int(std::lround(label->minFontSize * pxPerUnit)));
            const int outline =
                label->outlineColor.a > 0.f ? int(std::lround(label->outlineWidth * pxPerUnit)) : 0;
            const bool display = label->face == Text::Face::Display;
            const float perPx = float(outline) / float(std::max(maxPx, 1));
            if (label->bestFit) {
                const int px = text.fitSize(label->text, maxPx, minPx, label->bold, display, box, perPx);
                EXPECT_GT(px, minPx) << "the text only just fits, or not at all";
                const int o = render::TextCache::outlineAt(perPx, px);
                const glm::ivec2 size = text.measure(label->text, px, label->bold, box.x - 2 * o, display);
                EXPECT_LE(size.x + 2 * o, box.x);
                EXPECT_LE(size.y + 2 * o, box.y);
            }

            // A key's label lies on its face, or on the tag it is printed on (a caption or badge of the key).
            const engine::ui::Button* key = buttonAbove(*e.node);
            const Node* back = key && key->targetGraphic ? &key->targetGraphic->node() : nullptr;
            for (const Node* p = e.node->parent(); key && p && p != &key->node(); p = p->parent())
                if (p->getComponent<engine::ui::Image>()) {
                    back = p;
                    break;
                }
            if (back && byNode.count(back)) {
                const auto [flo, fhi] = bounds(*byNode[back]);
                EXPECT_GE(lo.x, flo.x - 0.5f) << "past the left of " << key->node().name();
                EXPECT_LE(hi.x, fhi.x + 0.5f) << "past the right of " << key->node().name();
                EXPECT_GE(lo.y, flo.y - 0.5f) << "above " << key->node().name();
                EXPECT_LE(hi.y, fhi.y + 0.5f) << "below " << key->node().name();
            }
        }
        EXPECT_GT(labels, 30) << "the panels' labels are laid out";

        // Every key sits wholly on the screen.
        for (const UiElement& e : elements)
            if (const auto* b = e.node->getComponent<engine::ui::Button>(); b && b->targetGraphic) {
                const auto it = byNode.find(&b->targetGraphic->node());
                if (it == byNode.end())
                    continue;
                const auto [lo, hi] = bounds(*it->second);
                EXPECT_TRUE(lo.x >= -0.5f && lo.y >= -0.5f && hi.x <= screen.x + 0.5f &&
                            hi.y <= screen.y + 0.5f)
                    << e.node->name() << " reaches past the screen";
            }
    }
}

} // namespace
