/*
 * Lays out the sandbox on two portrait screens and measures each configured flavour name in the
 * two labels of the first tap button. For each label it converts layout units to pixels, asks the
 * text cache for the best-fit size, then measures the text at that size and compares it, outline
 * included, with the label's box. The font sizes, box and outline must all use the same scale for
 * the comparison to hold.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <cmath>

#include "content/scenes/sandbox/SandboxScene.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "render/TextCache.h"

namespace {

std::filesystem::path configDir() {
    return std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" / "content" / "config";
}

using engine::ui::Text;

// Every flavour name of the configuration, in both languages, fits the tap button's labels as the
// sandbox sets them up, on the tallest and the shortest portrait phones: best fit finds a size above its
// smallest one, at which the text fits the label's rectangle.
TEST(SandboxLabels, EveryFlavourNameFitsItsTapButtonInBothLanguages) {
    content::SandboxScene sandbox{
        game::config::GameConfig::load(configDir()),
        game::config::StringTable::load(configDir() / game::config::StringTable::file),
        content::SandboxScene::defaultLevel};
    // The labels are reached by position: the name is on the second child of the button's parent,
    // and the other language is on that node's first child. Reordering these nodes breaks the
    // lookup.
    engine::Node& nameNode = sandbox.tapButtons()[0]->node().parent()->child(1);
    ASSERT_GT(nameNode.childCount(), 0);
    Text* name = nameNode.getComponent<Text>();
    Text* other = nameNode.child(0).getComponent<Text>();
    ASSERT_TRUE(name && other);
    EXPECT_EQ(name->face, Text::Face::Display);
    render::TextCache text;
    ASSERT_TRUE(text.hasFace(render::TextCache::Face::Display, false));

    for (const engine::Vec2 screen : {engine::Vec2(1080.f, 1920.f), engine::Vec2(1080.f, 2340.f)}) {
        // Counts the labels actually checked, so the test cannot pass by skipping every element.
        int labels = 0;
        for (const engine::ui::UiElement& e : engine::ui::UiLayout::layout(sandbox.scene(), screen)) {
            Text* label = e.node->getComponent<Text>();
            if (label != name && label != other)
                continue;
            ASSERT_TRUE(label->bestFit);
            ++labels;
            // The length of the transform's first column is the number of pixels per layout unit
            // along x, and it serves for both axes here.
            const float pxPerUnit = glm::length(glm::vec2(e.toScreen[0]));
            // Rounded down so that the box never claims a pixel the label does not fully have:
            // 99.7 pixels count as 99.
            const glm::ivec2 box(int(std::floor((e.rectMax.x - e.rectMin.x) * pxPerUnit)),
                                 int(std::floor((e.rectMax.y - e.rectMin.y) * pxPerUnit)));
            const int maxPx = int(std::lround(label->fontSize * pxPerUnit));
            const int minPx = int(std::lround(label->minFontSize * pxPerUnit));
            const int outline = int(std::lround(label->outlineWidth * pxPerUnit));
            for (const auto& flavor : sandbox.config().flavors.flavorData)
                for (const std::string& s : {flavor.flavorName, flavor.flavorNameCN}) {
                    SCOPED_TRACE(s + (label == name ? " (name)" : " (other language)"));
                    const bool display = label->face == Text::Face::Display;
                    // The outline is passed as a share of the font size so that it can follow the
                    // fitted size. An outline of 3 at a maximum of 60 pixels gives 0.05 per pixel.
                    const float perPx = float(outline) / float(maxPx);
                    const int px = text.fitSize(s, maxPx, minPx, label->bold, display, box, perPx);
                    EXPECT_GT(px, minPx) << "the text only just fits, or not at all";
                    const int o = render::TextCache::outlineAt(perPx, px);
                    // The outline takes o pixels on both sides, so the text may only wrap within
                    // the box width less 2 * o. The same margin is added back before comparing
                    // with the box.
                    const glm::ivec2 size = text.measure(s, px, label->bold, box.x - 2 * o, display);
                    EXPECT_LE(size.x + 2 * o, box.x);
                    EXPECT_LE(size.y + 2 * o, box.y);
                }
        }
        EXPECT_EQ(labels, 2) << "both labels of the button are laid out";
    }
}

} // namespace
