// Pictures of every panel, drawn headless at 1080 x 1920 over a plain wall. With SOFTSERVE_DOC_PICTURES
// set to a folder they are written there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "GameSceneFixture.h"
#include "content/kit/SceneKit.h"
#include "content/kit/UiKit.h"
#include "content/panels/ConsentPanel.h"
#include "content/panels/DecorationPanel.h"
#include "content/panels/FramePanel.h"
#include "content/panels/GalleryPanel.h"
#include "content/panels/GalleryViewPanel.h"
#include "content/panels/GamePanel.h"
#include "content/panels/MatchPanel.h"
#include "content/panels/MenuPanel.h"
#include "content/panels/MysteryBoxPanel.h"
#include "content/panels/RatingPanel.h"
#include "content/panels/ShareSheetPresenter.h"
#include "content/panels/TutorialPanel.h"
#include "edition/Edition.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/StringTable.h"
#include "platform/PngCodec.h"
#include "render/Renderer.h"
#include "render/Window.h"

namespace {

// The strings are read from the source tree, so the build has to define SOFTSERVE_SOURCE_DIR for
// this test.
std::filesystem::path configDir() {
    return std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" / "content" / "config";
}

// One window and renderer serve all pictures. The window is declared first because the renderer is
// built on it: members are destroyed in reverse order, so the renderer goes before its window.
struct Gpu {
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::Renderer> renderer;
    static Gpu& get() {
        // The static is initialised on the first call only. Moving the holder moves just the
        // pointers, so the window the renderer was given stays at the same address.
        static Gpu g = [] {
            Gpu x;
            render::WindowOptions o;
            o.headless = true;
            o.width = 1080;
            o.height = 1920;
            x.window = std::make_unique<render::Window>(o);
            x.renderer = std::make_unique<render::Renderer>(*x.window);
            return x;
        }();
        return g;
    }
};

// The canvas gets -100, where the icon sheet's own canvas gets 0, so the wall lies behind what is
// pictured.
void wall(engine::Scene& s) {
    engine::Node& c = content::UiKit::canvas(s, "wall", -100);
    engine::Node& n = content::SceneKit::fill(s, "paint", &c);
    auto& img = content::SceneKit::roundedImage(n, engine::Color::white(), 0.f);
    img.sprite =
        content::IconPainter::gradient(engine::Color(0.99f, 0.78f, 0.66f), engine::Color(0.8f, 0.86f, 0.74f));
}

/// Every picture taken, halved, for a contact sheet (SOFTSERVE_PICTURE_SHEET names its file).
std::vector<engine::RgbaImage>& sheet() {
    static std::vector<engine::RgbaImage> all;
    return all;
}

// Averages each block of 2 x 2 pixels, channel by channel. The sum is formed as int, so four bytes
// of 255 reach 1020 without overflow, and the division rounds down: 10, 11, 11, 11 give 43 / 4 =
// 10. With an odd width or height the last column or row is dropped, so 2 * x + 1 stays inside the
// input.
engine::RgbaImage half(const engine::RgbaImage& in) {
    engine::RgbaImage out(in.width() / 2, in.height() / 2);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            for (int c = 0; c < 4; ++c)
                out.pixel(x, y)[c] =
                    uint8_t((in.pixel(2 * x, 2 * y)[c] + in.pixel(2 * x + 1, 2 * y)[c] +
                             in.pixel(2 * x, 2 * y + 1)[c] + in.pixel(2 * x + 1, 2 * y + 1)[c]) /
                            4);
    return out;
}

// Writes all the pictures gathered so far, and nothing when the variable is unset or no picture
// was kept. The list is not emptied, so when both tests run in one process the later call rewrites
// the file with the pictures of both.
void writeSheet() {
    const char* file = std::getenv("SOFTSERVE_PICTURE_SHEET");
    if (!file || sheet().empty())
        return;
    // The first picture sets the cell size, so all the others must have the same size, as the copy
    // below reads w x h pixels from each.
    const int w = sheet()[0].width(), h = sheet()[0].height(), cols = 4;
    // Rounded up so that a part-filled row still gets its space: 5 pictures give (5 + 3) / 4 = 2
    // rows.
    const int rows = int((sheet().size() + cols - 1) / cols);
    engine::RgbaImage out(w * cols, h * rows);
    // Cells fill from left to right, then downwards: with cells of 270 x 480, picture 5 goes to
    // column 1 of row 1 and starts at pixel (270, 480).
    for (size_t i = 0; i < sheet().size(); ++i)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::copy_n(sheet()[i].pixel(x, y), 4,
                            out.pixel(int(i % cols) * w + x, int(i / cols) * h + y));
    platform::PngCodec::writeFile(file, out);
}

// Steps the scene 90 times, 1.5 seconds of its time, so that opening movements can play before the
// frame is drawn. The scene stays advanced afterwards, which matters when the same one is shot
// twice.
void shoot(engine::Scene& s, const std::string& name) {
    for (int k = 0; k < 90; ++k)
        s.step(1.f / 60.f);
    Gpu& g = Gpu::get();
    g.renderer->renderFrame(s);
    // The frame is read back before it is presented, while it is still the one just drawn.
    const engine::RgbaImage image = g.renderer->readScreen();
    g.renderer->present();
    if (const char* dir = std::getenv("SOFTSERVE_DOC_PICTURES"))
        platform::PngCodec::writeFile(std::filesystem::path(dir) / (name + ".png"), image);
    // Two halvings bring 1080 x 1920 down to 270 x 480, so a row of four is again 1080 wide. This
    // does not depend on the full pictures being written.
    if (std::getenv("SOFTSERVE_PICTURE_SHEET"))
        sheet().push_back(half(half(image)));
}

class GameScreens : public contenttest::GameSceneFixture {};

TEST_F(GameScreens, Menu) {
    const std::string suffix = edition::Edition::isChinese() ? "-cn" : "";
    // Brings up the window and renderer before the scene is loaded, not at the first shot.
    Gpu::get();
    load();
    shoot(scene, "game-menu" + suffix);
    writeSheet();
}

// Each block builds a fresh scene, so no panel carries over into the next picture. No controller
// runs here: the texts, fills and visible nodes are set by hand to stand for a moment of play.
// There are no expectations on the pixels.
TEST(PanelPictures, Screens) {
    const auto texts = game::config::StringTable::load(configDir() / "strings.json");
    const bool cn = edition::Edition::isChinese();
    // Keeps the two editions from overwriting each other's pictures in the same folder.
    const std::string suffix = cn ? "-cn" : "";
    {
        engine::Scene s;
        wall(s);
        auto frame = content::FramePanel::build(s);
        content::GamePanel::build(s, texts);
        auto menu = content::MenuPanel::build(s, texts);
        menu.levelLabel->text = cn ? "级 12" : "LEVEL 12";
        menu.coneShopAlert->setActive(true);
        // The child is picked by position, so a change in the order of the haptic key's children
        // changes what is switched on here.
        menu.hapticBtn->node().child(0).setActive(true);
        content::MenuPanel::showSound(menu, false);
        frame.moneyLabel->text = "1.23K";
        frame.gemLabel->text = "240";
        shoot(s, "panel-menu" + suffix);
    }
    {
        engine::Scene s;
        wall(s);
        content::FramePanel::build(s);
        auto game = content::GamePanel::build(s, texts);
        auto match = content::MatchPanel::build(s, texts, cn);
        game.root->setActive(false);
        match.root->setActive(true);
        match.matchLabel->text = cn ? "匹配度 87%" : "Match 87%";
        // The fill is set apart from the label above, so 0.87 and the 87% have to be kept in step
        // by hand.
        match.matchProgressBar->setFillAmount(0.87f);
        match.collectLabel->text = "+174";
        match.tripleCollectLabel->text = "+522";
        for (auto& st : match.stars)
            st.fx->setActive(true);
        // The share node can be null, so it is checked before use.
        if (match.shareNode)
            match.shareNode->setActive(true);
        shoot(s, "panel-match" + suffix);
    }
    {
        engine::Scene s;
        wall(s);
        content::FramePanel::build(s);
        auto box = content::MysteryBoxPanel::build(s, texts);
        box.root->setActive(true);
        // The opened box is shown without its bar; the next block builds the panel again to show
        // the bar part filled.
        box.bar->setActive(false);
        box.box->setActive(true);
        box.openBtn->setActive(true);
        box.nextBtn->setActive(true);
        shoot(s, "panel-box" + suffix);
    }
    {
        engine::Scene s;
        wall(s);
        content::FramePanel::build(s);
        auto box = content::MysteryBoxPanel::build(s, texts);
        box.root->setActive(true);
        box.fillBar->setFillAmount(0.6f);
        box.progressLabel->text = "60%";
        box.nextBtn->setActive(true);
        shoot(s, "panel-boxbar" + suffix);
    }
    {
        engine::Scene s;
        wall(s);
        auto gallery = content::GalleryPanel::build(s, texts);
        gallery.root->setActive(true);
        for (int k = 0; k < 12; ++k)
            s.instantiate(*gallery.galleryItemTemplate, gallery.galleryItemContainer);
        shoot(s, "panel-gallery" + suffix);
        gallery.emptyNotice->setActive(true);
        // Runs from the last child to the first, so removing one cannot shift the index of those
        // still to go.
        for (int k = gallery.galleryItemContainer->childCount() - 1; k >= 0; --k)
            gallery.galleryItemContainer->child(k).destroy();
        shoot(s, "panel-gallery-empty" + suffix);
    }
    {
        engine::Scene s;
        wall(s);
        auto rating = content::RatingPanel::build(s, texts);
        rating.root->setActive(true);
        shoot(s, "panel-rating" + suffix);
    }
    {
        engine::Scene s;
        wall(s);
        auto consent = content::ConsentPanel::build(s, texts);
        consent.root->setActive(true);
        shoot(s, "panel-consent" + suffix);
    }
    {
        engine::Scene s;
        wall(s);
        auto view = content::GalleryViewPanel::build(s, texts);
        auto deco = content::DecorationPanel::build(s, texts);
        view.root->setActive(true);
        deco.root->setActive(true);
        shoot(s, "panel-view" + suffix);
    }
    for (auto lesson : {content::TutorialPanel::Lesson::Pour, content::TutorialPanel::Lesson::Swirl}) {
        engine::Scene s;
        wall(s);
        auto tut = content::TutorialPanel::build(s, texts, lesson);
        tut.root->setActive(true);
        // The number is part of the file name: Pour gives panel-tutorial1 and Swirl
        // panel-tutorial11.
        shoot(s, std::string("panel-tutorial") +
                     (lesson == content::TutorialPanel::Lesson::Pour ? "1" : "11") + suffix);
    }
    {
        engine::Scene s;
        wall(s);
        engine::Node& c = content::UiKit::canvas(s, "sheet", 0);
        int k = 0;
        // Lays the icons out four to a row from the top left corner. Cells are 260 apart and icons
        // 240 wide, leaving gaps of 20, and the fourth column ends at 30 + 780 + 240 = 1050. Icon
        // 5 sits at x = 290, y = -290, as y falls downwards.
        for (auto icon : content::IconPainter::all) {
            content::UiKit::icon(
                s, "icon", &c, icon,
                content::UiKit::Place({0.f, 1.f}, {240.f, 240.f},
                                      {30.f + float(k % 4) * 260.f, -30.f - float(k / 4) * 260.f}));
            ++k;
        }
        shoot(s, "icons" + suffix);
    }
    {
        engine::Scene s;
        wall(s);
        content::ShareSheetPresenter share(s, texts);
        platform::ShareSheetInfo info;
        info.title = "软冰淇淋小店";
        info.description = "我做了一个双色旋涡冰淇淋，来挑战我吧！";
        info.fileName = "recording-20240101-120000.mp4";
        // The callback is empty because no key is pressed; only the open sheet is wanted.
        share.showShareSheet(info, [](bool) {});
        shoot(s, "panel-share" + suffix);
    }
    writeSheet();
}

} // namespace
