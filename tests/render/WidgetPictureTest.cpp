/*
 * Builds one scene out of the fixture's small node helpers, runs it for 31 frames and draws it off
 * screen, then saves the picture and tests a few of its pixels. The helpers put a node with a
 * fixed or stretched rectangle under a parent, and the test hangs the widgets on those nodes.
 * Layout comes first, the scroll position is set late and one more step follows it, and the world
 * is drawn before the UI because both go into the same texture.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/PagedView.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "render/Pictures.h"

using namespace rendertest;
using engine::Color;
using engine::Node;
using engine::Vec2;
using engine::ui::Image;
using engine::ui::RectTransform;

namespace {

/// The engine's widgets together on one portrait screen: a gallery list scrolled part way (clipped at
/// its edges), a paged tier view with its dots, the colour picker, confetti on the canvas and a world
/// fountain behind the UI. Its picture is written to the build folder for a look.
class WidgetPicture : public RenderTest {
protected:
    engine::Scene scene;
    Node* canvas = nullptr;

    // The anchor is a fraction of the parent with y counted upwards: the title at 0.93 sits near
    // the top, the picker at 0.15 near the bottom.
    Node& rect(Node& parent, const std::string& name, Vec2 anchor, Vec2 size) {
        Node& n = scene.createNode(name, &parent);
        n.addComponent<RectTransform>().setFixed(anchor, size);
        return n;
    }
    Image& image(Node& n, Color c, float radius = 0.f) {
        Image& i = n.addComponent<Image>();
        i.color = c;
        i.cornerRadius = radius;
        return i;
    }
    // The text node stretches over its parent, so the parent alone sets where the words stand. It
    // is no raycast target, which leaves pointer hits to the widget beneath it.
    engine::ui::Text& label(Node& parent, const std::string& text, float size,
                            Color c = Color(0.3f, 0.2f, 0.25f)) {
        Node& n = scene.createNode("label", &parent);
        n.addComponent<RectTransform>().setStretch();
        auto& t = n.addComponent<engine::ui::Text>();
        t.text = text;
        t.fontSize = size;
        t.color = c;
        t.bold = true;
        t.raycastTarget = false;
        return t;
    }
};

} // namespace

TEST_F(WidgetPicture, TheWidgetsTogetherOnAPortraitScreen) {
    const Vec2 screen{540.f, 960.f};
    scene.screen().setSize(screen);
    scene.time().setMaximumDeltaTime(1.f);
    auto& camera = addCamera(scene, {0.f, 0.f, -10.f}, Color(0.99f, 0.88f, 0.9f));
    canvas = &scene.createNode("canvas");
    canvas->addComponent<engine::ui::Canvas>();

    label(rect(*canvas, "title", {0.5f, 0.93f}, {1000.f, 120.f}), "Widgets", 84.f);

    // Gallery: three columns of rounded cards, scrolled so that rows are cut at both edges.
    Node& view = rect(*canvas, "gallery", {0.5f, 0.7f}, {940.f, 560.f});
    image(view, Color(1.f, 1.f, 1.f, 0.55f), 36.f);
    view.addComponent<engine::ui::RectMask>();
    // Anchor and pivot both lie on the top edge, so the content hangs from the top of the view and
    // grows downwards when the grid gives it a height.
    Node& content = rect(view, "content", {0.5f, 1.f}, {940.f, 0.f});
    content.getComponent<RectTransform>()->pivot = {0.5f, 1.f};
    auto& grid = content.addComponent<engine::ui::GridLayout>();
    // Three columns take 20 + 3 * 280 + 2 * 20 = 900 of the 940 units of width, so a fourth does
    // not fit. Twelve cards make four rows, 20 + 4 * 200 + 3 * 20 + 20 = 900 high against a view
    // of 560, which leaves 340 to scroll.
    grid.cellSize = {280.f, 200.f};
    grid.spacing = {20.f, 20.f};
    grid.paddingLeft = grid.paddingTop = grid.paddingBottom = 20.f;
    grid.fitHeight = true;
    const Color cards[] = {
        {1.f, 0.72f, 0.55f}, {0.6f, 0.82f, 1.f}, {0.75f, 0.95f, 0.7f}, {1.f, 0.85f, 0.45f}};
    for (int i = 0; i < 12; ++i) {
        // The 1 by 1 size does not last, as the grid gives each card its cellSize.
        Node& card = rect(content, "card", {0.5f, 0.5f}, {1.f, 1.f});
        image(card, cards[i % 4], 28.f);
        label(card, "Cone " + std::to_string(i + 1), 44.f);
    }
    grid.apply();
    auto& scroll = view.addComponent<engine::ui::ScrollView>();
    scroll.content = content;

    // Tiers: three pages with dots below.
    Node& pagesNode = rect(*canvas, "tiers", {0.5f, 0.43f}, {940.f, 300.f});
    pagesNode.addComponent<engine::ui::RectMask>();
    image(pagesNode, Color::clear());
    Node& pageContent = rect(pagesNode, "content", {0.5f, 0.5f}, {0.f, 0.f});
    const char* tiers[] = {"Bronze", "Silver", "Gold"};
    const Color tierColors[] = {{0.85f, 0.55f, 0.35f}, {0.7f, 0.74f, 0.8f}, {0.95f, 0.78f, 0.25f}};
    for (int i = 0; i < 3; ++i) {
        Node& page = rect(pageContent, tiers[i], {0.5f, 0.5f}, {0.f, 0.f});
        Node& panel = rect(page, "panel", {0.5f, 0.5f}, {860.f, 260.f});
        image(panel, tierColors[i], 40.f);
        label(panel, tiers[i], 72.f, Color::white());
    }
    Node& dots = rect(*canvas, "dots", {0.5f, 0.335f}, {300.f, 30.f});
    auto& pages = pagesNode.addComponent<engine::ui::PagedView>();
    pages.content = pageContent;
    pages.dots = dots;
    pages.dotOnColor = Color(0.45f, 0.3f, 0.35f);
    pages.dotOffColor = Color(0.45f, 0.3f, 0.35f, 0.3f);
    pages.init();
    pages.SetPage(1);

    // The colour picker at the bottom.
    Node& pickerNode = rect(*canvas, "picker", {0.5f, 0.15f}, {560.f, 400.f});
    auto& picker = engine::ui::ColorPicker::build(pickerNode, 400.f);
    picker.setColor(Color(0.95f, 0.45f, 0.6f));

    // Confetti squares on the canvas, spinning out from under the title.
    auto square = std::make_shared<engine::Sprite>(std::make_shared<engine::Texture>([] {
        engine::RgbaImage px(4, 4);
        // With all bytes at 255 the square is opaque white, so the start colours tint it without
        // being darkened.
        for (auto& b : px.bytes())
            b = 255;
        return px;
    }()));
    Node& confettiNode = rect(*canvas, "confetti", {0.5f, 0.9f}, {10.f, 10.f});
    auto& confetti = confettiNode.addComponent<engine::ParticleEmitter>();
    confetti.sprite = square;
    confetti.bursts = {{0.f, 90}};
    confetti.spread = 80.f;
    confetti.speedMin = 500.f;
    confetti.speedMax = 1100.f;
    confetti.gravity = {0.f, -1600.f, 0.f};
    // Three seconds outlast the 31 / 60 s that run before the picture is taken, so none of the 90
    // squares has expired by then.
    confetti.lifetimeMin = confetti.lifetimeMax = 3.f;
    confetti.sizeMin = 16.f;
    confetti.sizeMax = 26.f;
    confetti.spinMin = -540.f;
    confetti.spinMax = 540.f;
    confetti.rotationMax = 360.f;
    confetti.startColors = {{1.f, 0.4f, 0.55f}, {0.35f, 0.7f, 1.f}, {1.f, 0.85f, 0.2f}, {0.5f, 0.85f, 0.5f}};
    // Fixed seeds here and in the fountain make the random draws repeat, so pictures stay
    // comparable between runs.
    confetti.seed = 3;

    // A soft fountain in the world, behind the UI.
    Node& fountainNode = scene.createNode("fountain");
    fountainNode.setLocalPosition({0.f, -6.f, 0.f});
    auto& fountain = fountainNode.addComponent<engine::ParticleEmitter>();
    fountain.looping = true;
    fountain.rate = 160.f;
    fountain.spread = 25.f;
    fountain.speedMin = 6.f;
    fountain.speedMax = 9.f;
    fountain.gravity = {0.f, -6.f, 0.f};
    fountain.lifetimeMin = fountain.lifetimeMax = 2.5f;
    fountain.sizeMin = 0.25f;
    fountain.sizeMax = 0.45f;
    fountain.startColors = {{1.f, 1.f, 1.f, 0.9f}, {1.f, 0.7f, 0.8f, 0.9f}};
    fountain.colorOverLife = {
        {0.f, Color(1.f, 1.f, 1.f, 0.f)}, {0.1f, Color::white()}, {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
    fountain.seed = 5;

    for (int i = 0; i < 30; ++i)
        scene.step(1.f / 60.f);
    // Of the 340 units of overflow, 0.55 puts 153 on one side and 187 on the other, so the view
    // cuts through the first and the last row. The step after it lets the new position take effect
    // before drawing.
    scroll.setVerticalNormalizedPosition(0.55f);
    scene.step(1.f / 60.f);

    auto target = std::make_shared<engine::RenderTexture>(int(screen.x), int(screen.y));
    r->renderScene(scene, camera, target.get());
    r->renderUi(scene, target.get());
    ASSERT_EQ(glErrors(), GLenum(GL_NO_ERROR));
    const engine::RgbaImage img = r->readPixels(*target);
    const auto dir = std::filesystem::path(SOFTSERVE_BINARY_DIR) / "pictures";
    std::filesystem::create_directories(dir);
    // Written before the pixel checks, so a failing one still leaves a picture to look at.
    render::Pictures::writePng(dir / "widgets.png", img);

    // The picker's square: its upper-right corner shows the pure hue, its bottom is black.
    const auto sq = engine::ui::UiLayout::element(*picker.svArea, screen);
    ASSERT_TRUE(sq);
    const auto corners = sq->screenCorners();
    const Color hue = Color::fromHsv(picker.hue(), 1.f, 1.f);
    // Image rows count downwards, so minus 3 in x and plus 3 in y steps inside the corner. There
    // saturation and value are both full: (0.95, 0.45, 0.6) has a hue of 342 degrees, whose pure
    // colour is about 255, 0, 76.
    const uint8_t* topRight = img.pixel(int(corners[2].x) - 3, int(corners[2].y) + 3);
    EXPECT_TRUE(near(topRight, int(hue.r * 255), int(hue.g * 255), int(hue.b * 255), 20)) << px(topRight);
    const uint8_t* bottom = img.pixel(int(0.5f * (corners[0].x + corners[1].x)), int(corners[0].y) - 2);
    EXPECT_TRUE(near(bottom, 0, 0, 0, 20)) << px(bottom);
    // Cards scrolled past the gallery's top edge are cut there: just above it the screen's backdrop.
    const auto gallery = engine::ui::UiLayout::element(view, screen);
    // Three pixels above the top edge lie outside the mask. The colour tested is that of cards 1,
    // 5 and 9, where i % 4 is 0.
    const int above = int(gallery->screenCorners()[2].y) - 3;
    const uint8_t* outside = img.pixel(int(gallery->screenCentre().x) - 100, above);
    EXPECT_FALSE(near(outside, int(cards[0].r * 255), int(cards[0].g * 255), int(cards[0].b * 255), 12))
        << "a card shows outside the gallery " << px(outside);
}
