/*
 * Builds a complete game scene by hand for tests and replaces its surroundings with versions that
 * can be observed: an in-memory store, counted renders and haptics, a fake shop and a fixed
 * picture for camera read-backs. SetUp() installs these in process-wide hooks and TearDown() takes
 * them out again. A test writes its saved state, calls load() and then steps frames; load()
 * registers buildGame() as the scene factory, so a reload runs it again and refills the handles in
 * h. Pointers taken from h before a reload must therefore be fetched anew.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "cream/CreamRenderer.h"
#include "cream/skin/CreamSkin.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/Random.h"
#include "engine/RenderTexture.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/GalleryPhotos.h"
#include "game/GalleryThumbnails.h"
#include "game/config/DecorationNames.h"
#include "game/config/GameConfig.h"
#include "game/config/SaveKeys.h"
#include "game/config/SavedValues.h"
#include "game/config/StringTable.h"
#include "game/galleryItem.h"
#include "game/gameManager.h"
#include "game/mysteryBox.h"
#include "platform/CurrentSaveStore.h"
#include "platform/SaveStoreError.h"
#include "platform/SqliteSaveStore.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/iOSHapticController.h"
#include "presentation/decoration.h"
#include "presentation/pickUp.h"
#include "presentation/starFx.h"
#include "services/ServicesFixture.h"
#include "shop/cone.h"

namespace gametest {

using game::config::SaveKeys;

/// The source tree's configuration folder.
inline std::filesystem::path configDir() {
    // The build defines the source path as a macro, so tests read the game's real configuration
    // whatever the working directory is.
    return std::filesystem::path(SOFTSERVE_SOURCE_DIR) / "src" / "content" / "config";
}

/// Names the cases of a table after their `name` field.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& p) const {
        // GoogleTest needs names that are unique in their table and made of letters, digits or
        // underscores.
        return p.param.name;
    }
};

/// Haptics that count what they are asked to play.
class CountingHaptics final : public platform::Haptics {
public:
    // Kept in the order played, so a test can check the sequence as well as the counts.
    std::vector<platform::HapticKind> played;
    void play(platform::HapticKind kind) override { played.push_back(kind); }
    int count(platform::HapticKind kind) const { return int(std::count(played.begin(), played.end(), kind)); }
};

/// A cone shop that tells how often it was refreshed.
class FakeShop final : public engine::Behaviour, public game::ShopView {
public:
    int updates = 0;
    // Matches the default number of cones in the scene. A test may change it after load(), but a
    // reload makes a new shop with 36 again.
    int items = 36;
    // Set by the test and independent of the node's active state, so a hidden shop node can still
    // report that it is shown.
    bool shown = false;
    void updateShop() override { ++updates; }
    int itemCount() const override { return items; }
    bool isShown() const override { return shown; }
};

/// What one load of the game scene holds, besides the controller's own fields.
struct GameHandles {
    // These pointers own nothing: they lead into the current scene and are replaced by each
    // buildGame().
    game::gameManager* gm = nullptr;
    cream::CreamDispenser* dispenser = nullptr;
    cream::CreamMachine* machine = nullptr;
    engine::Node* tapBar = nullptr;
    engine::Node* targetFrame = nullptr;
    engine::Node* hand = nullptr;
    engine::Node* coneShopBtn = nullptr;
    engine::ui::Button* restartBtn = nullptr;
    engine::ui::Button* homeBtn = nullptr;
    engine::ui::ScrollView* galleryScroll = nullptr;
    engine::Node* emptyNotice = nullptr;
    game::mysteryBox* box = nullptr;
    // Stays null when the options turn the box animation off.
    engine::anim::Animator* boxAnimator = nullptr;
    FakeShop* shop = nullptr;
    std::vector<engine::anim::Animator*> customerAnimators;
};

/// A save store that refuses to save the keys it is told to (a full disk, say) and passes everything else to
/// the store it wraps.
class FailingStore final : public platform::SaveStore {
public:
    // Takes over the inner store, which lives as long as this wrapper.
    explicit FailingStore(std::unique_ptr<platform::SaveStore> inner) : _inner(std::move(inner)) {}
    // Public, so a test can add or remove keys while the game runs, for instance to let a later
    // save succeed.
    std::set<std::string> failing; ///< keys whose saves throw a storage error

    using SaveStore::save;
    // The body runs inside the inner store's transaction, but saves it makes through this wrapper
    // are still checked. A refusal leaves the body as an exception and reaches the inner store's
    // transaction code.
    void transaction(const std::function<void()>& body) override { _inner->transaction(body); }
    bool exists(const std::string& key) const override { return _inner->exists(key); }
    void save(const std::string& key, const std::string& value) override {
        // The comma runs the check first, so a refused key throws before the inner store is
        // touched and the old value stays. The other saving methods follow the same pattern.
        check(key), _inner->save(key, value);
    }
    void save(const std::string& key, int value) override { check(key), _inner->save(key, value); }
    void save(const std::string& key, double value) override { check(key), _inner->save(key, value); }
    void save(const std::string& key, bool value) override { check(key), _inner->save(key, value); }
    void saveIntList(const std::string& key, const std::vector<int>& values) override {
        check(key), _inner->saveIntList(key, values);
    }
    void saveImage(const std::string& key, const engine::RgbaImage& image) override {
        check(key), _inner->saveImage(key, image);
    }
    void saveImageAsync(const std::string& key, engine::RgbaImage image, Alongside alongside,
                        ImageSaved done) override {
        // The picture's key is checked before anything is moved or queued. A failing key therefore
        // throws at the call itself and does not report through done. The keys saved alongside are
        // not checked here.
        check(key), _inner->saveImageAsync(key, std::move(image), std::move(alongside), std::move(done));
    }
    void poll() override { _inner->poll(); }
    size_t pendingImageSaves() const override { return _inner->pendingImageSaves(); }
    void flush() override { _inner->flush(); }
    // Loads are not checked, so a failing key can still be read with the value it had before.
    std::string loadString(const std::string& key) const override { return _inner->loadString(key); }
    int loadInt(const std::string& key) const override { return _inner->loadInt(key); }
    double loadDouble(const std::string& key) const override { return _inner->loadDouble(key); }
    bool loadBool(const std::string& key) const override { return _inner->loadBool(key); }
    std::vector<int> loadIntList(const std::string& key) const override { return _inner->loadIntList(key); }
    engine::RgbaImage loadImage(const std::string& key) const override { return _inner->loadImage(key); }
    // Deleting changes the store too, so it fails for the same keys as saving.
    void deleteKey(const std::string& key) override { check(key), _inner->deleteKey(key); }
    std::vector<std::string> keys() const override { return _inner->keys(); }
    std::optional<platform::SaveValueType> typeOf(const std::string& key) const override {
        return _inner->typeOf(key);
    }

private:
    // Keys are matched whole: listing one tag of a gallery entry leaves its other tags writable.
    // The error is of the Storage kind, and a caller can tell it apart by that.
    void check(const std::string& key) const {
        if (failing.count(key))
            throw platform::SaveStoreError(key, "cannot save \"" + key + "\": the disk is full",
                                           platform::SaveStoreError::Kind::Storage);
    }
    std::unique_ptr<platform::SaveStore> _inner;
};

/// Options of the scene the factory builds.
struct WorldOptions {
    // buildGame() reads the options each time it runs, so a change takes effect at the next load
    // or reload.
    int cones = 36;
    int bgElements = 8;
    int testLvl = 0;
    bool boxAnimation = true; ///< the box opens through an animation whose event bursts the gems
};

/// A windowless game scene made by hand in the shapes the game's builders give it (stars, tap bar, target
/// frame, gallery panel and thumbnail template, mystery box panel, customers with a hand and an animator),
/// loaded through a scene factory so that the controller's reloads build it again. The save store lives
/// in memory and is the game's current store; the camera renders are counted and read back as a plain
/// picture; haptics are counted. Services (relays and the global ad coordinator with the local ad
/// stand-in) come from the services fixture.
class GameFixture : public servicestest::ServicesFixture {
protected:
    // The manager and the dispenser are given pointers into these objects, so the fixture keeps
    // them across reloads. Tests may edit the configuration, as some do with a level's targets,
    // before load() builds from it.
    game::config::GameConfig config = game::config::GameConfig::load(configDir());
    game::config::StringTable strings = game::config::StringTable::load(configDir() / "strings.json");
    WorldOptions options;
    bool chinese = false; ///< load() starts the Chinese coordinator too
    GameHandles h;
    int renders = 0;
    bool photoEmpty = false; ///< the read-back gives no pixels
    std::shared_ptr<CountingHaptics> haptics = std::make_shared<CountingHaptics>();
    // The store that was current before the test, put back by TearDown().
    std::shared_ptr<platform::SaveStore> previousStore;

    void SetUp() override {
        // The base goes first, since the store and scene used from here on belong to the services
        // fixture.
        ServicesFixture::SetUp();
        // A fixed seed makes the random draws of generated levels repeat from run to run.
        engine::Random::initState(12345);
        platform::Haptics::install(haptics);
        previousStore =
            platform::CurrentSaveStore::set(std::shared_ptr<platform::SaveStore>(store.get(), [](auto*) {}));
        // This hook and the reader below capture the fixture, so both have to be removed before it
        // is destroyed.
        engine::Camera::setRenderFunction([this](const engine::Camera&) { ++renders; });
        engine::RenderTexture::setReader([this](const engine::RenderTexture& t) {
            if (photoEmpty)
                return engine::RgbaImage();
            // The picture has the size of the texture read, which lets a test check the saved
            // photo's width. Every pixel has the same opaque colour.
            engine::RgbaImage image(t.width(), t.height());
            for (size_t i = 0; i < image.bytes().size(); i += 4) {
                image.bytes()[i] = 200;
                image.bytes()[i + 1] = 120;
                image.bytes()[i + 2] = 90;
                image.bytes()[i + 3] = 255;
            }
            return image;
        });
        // These three are shared by the process, so leftovers from an earlier test could hide a
        // decode, take an entry number or swallow a log message.
        game::GalleryThumbnails::shared().clear();
        game::GalleryPhotos::forgetPending();
        game::config::SavedValues::forgetReported();
    }

    void TearDown() override {
        // The services are taken down while the hooks and the store are still in place, so code
        // running during their shutdown finds what it expects.
        ServicesFixture::TearDown();
        // The component lived in this test's scene; without the reset, the static pointer would
        // lead to it in the next test.
        platform::iOSHapticController::instance = nullptr;
        engine::Camera::setRenderFunction({});
        engine::RenderTexture::setReader({});
        platform::Haptics::install(nullptr);
        game::GalleryThumbnails::shared().clear();
        game::GalleryPhotos::forgetPending();
        // Restored last, after the pending photos are forgotten.
        platform::CurrentSaveStore::set(previousStore);
    }

    // Acts as a new start of the program: what lives in memory is dropped, including photos not
    // yet saved. The handles are emptied because their nodes are gone, so gm() can be used again
    // only after another load().
    void restart() override {
        game::GalleryThumbnails::shared().clear();
        game::GalleryPhotos::forgetPending();
        ServicesFixture::restart();
        h = GameHandles{};
    }

    /// Puts a store that fails to save the given keys in place of the fixture's store (before load()).
    FailingStore& useFailingStore(std::set<std::string> keys) {
        // Opens a fresh, empty store. Values saved earlier stay behind in the old one, so call
        // this before returningPlayer() as well.
        auto failing = std::make_unique<FailingStore>(platform::SqliteSaveStore::openInMemory());
        failing->failing = std::move(keys);
        // The reference is taken before the pointer moves into the fixture and stays good as long
        // as the fixture keeps this store.
        FailingStore& ref = *failing;
        // This destroys the old store, to which the current store still points without owning it,
        // so the next line must follow at once. The returned pointer is ignored there to keep
        // previousStore as SetUp() left it.
        store = std::move(failing);
        platform::CurrentSaveStore::set(std::shared_ptr<platform::SaveStore>(store.get(), [](auto*) {}));
        return ref;
    }

    /// Commits the pictures the store saved in the background, as the frame loop does.
    void tickOthers(float) override { store->poll(); }

    /// The services, the haptics switch, then the game scene through its factory, and one frame (start).
    void load() {
        // The services come first, so the manager finds them when it wakes inside scene.load().
        build(false, chinese);
        scene.createNode("haptics").addComponent<platform::iOSHapticController>();
        // The factory is kept by the scene, which is how reloads requested by the game come back
        // to buildGame().
        scene.setSceneFactory([this](engine::Scene& s) { buildGame(s); });
        scene.load();
        // Loading creates and wakes the nodes; start code runs with the first frame, and tests
        // expect its results once load() returns.
        frame();
    }

    // Valid only after load(), as it follows a pointer that is null until then. Calling it anew
    // each time is what makes it follow reloads.
    game::gameManager& gm() { return *h.gm; }

    /// Steps frames of the fixture's dt until `seconds` of game time have gone (at time scale 1).
    void play(double seconds) { frames(int(seconds / dt + 0.5)); }

    /// Saved values as the game reads them.
    game::config::SavedValues saved() const { return game::config::SavedValues(*store); }

    // ---- building blocks ----

    static engine::Node& ui(engine::Scene& s, const std::string& name, engine::Node* parent,
                            bool active = true) {
        // Created under its parent at once, so the order of these calls decides the child index by
        // which game code and tests find a node.
        engine::Node& n = s.createNode(name, parent);
        n.addComponent<engine::ui::RectTransform>();
        n.setActive(active);
        return n;
    }
    static engine::ui::Text& label(engine::Scene& s, const std::string& name, engine::Node* parent) {
        return ui(s, name, parent).addComponent<engine::ui::Text>();
    }
    static engine::ui::Image& image(engine::Scene& s, const std::string& name, engine::Node* parent,
                                    bool filled) {
        auto& img = ui(s, name, parent).addComponent<engine::ui::Image>();
        // Progress bars start empty; the images that are not filled keep their default type.
        if (filled) {
            img.type = engine::ui::Image::Type::Filled;
            img.setFillAmount(0.f);
        }
        return img;
    }
    static engine::ui::Button& button(engine::Scene& s, const std::string& name, engine::Node* parent,
                                      bool active = true) {
        engine::Node& n = ui(s, name, parent, active);
        // The image sits on the button's own node and does not take up a child index.
        n.addComponent<engine::ui::Image>();
        return n.addComponent<engine::ui::Button>();
    }
    /// A star: child 0 the lit star (hidden), child 1 its effect (hidden) that lights child 0 when it starts.
    static engine::Node& star(engine::Scene& s, const std::string& name, engine::Node* parent) {
        engine::Node& n = ui(s, name, parent);
        engine::Node& lit = ui(s, name + ".lit", &n, false);
        engine::Node& fx = ui(s, name + ".fx", &n, false);
        // The effect gets a reference to the lit star, so it can switch on its sibling, which
        // starts hidden.
        fx.addComponent<presentation::starFx>().activeT = lit;
        return n;
    }

    /// A target model in the colours of a configured level: a cream swirl of its first two flavours and a
    /// topping of its third.
    engine::Node& iceCreamTemplate(engine::Scene& s, int level) {
        const auto& L = config.levels.levelData[size_t(level)];
        // Goes from the level's slot to a flavour number and from there to its cream colour. A
        // template therefore follows any change a test makes to the configuration before load().
        const auto cream = [&](int slot) {
            return config.flavors.flavorData[size_t(L.flavors[size_t(slot)])].creamColor;
        };
        // The number in the name is the level's index, and clones keep it: a view of cream 12 is
        // found as "iceCream12".
        engine::Node& root = s.createTemplate("iceCream" + std::to_string(level));
        engine::Node& swirl = s.createNode("swirl", &root);
        // Each template gets materials of its own, so colours set for one level do not show on
        // another.
        auto swirlMat = std::make_shared<engine::Material>("cream");
        swirlMat->setColor("_Color1", cream(0));
        swirlMat->setColor("_Color2", cream(1));
        swirl.addComponent<engine::MeshRenderer>().material = swirlMat;
        engine::Node& top = s.createNode("top", &root);
        auto topMat = std::make_shared<engine::Material>("standard");
        topMat->setColor(cream(2));
        top.addComponent<engine::MeshRenderer>().material = topMat;
        return root;
    }

    void buildGame(engine::Scene& s) {
        // Cleared first, so that a handle this build does not set, such as the box animator,
        // cannot keep a pointer from the previous scene.
        h = GameHandles{};
        engine::Node& canvas = s.createNode("canvas");
        canvas.addComponent<engine::ui::Canvas>();
        canvas.addComponent<engine::ui::RectTransform>().setStretch();

        engine::Node& manager = s.createNode("manager");
        manager.setTag("manager");
        // The manager must stay asleep until the last line of this method, because everything it
        // refers to is created in between.
        manager.setActive(false); // its fields are set before it wakes
        auto& gm = manager.addComponent<game::gameManager>();
        h.gm = &gm;
        gm._levelConfig = &config.levels;
        gm._iceCreamConfig = &config.iceCreams;
        gm.strings = &strings;
        gm.testLvl = options.testLvl;
        // Lets the manager ask for a cone's offset without knowing the cone component. Nodes
        // without one count as 0.
        gm.holdingOffsetOf = [](const engine::Node& c) {
            auto* k = c.getComponent<shop::cone>();
            return k ? k->holdingOffset : 0.f;
        };

        // The dispenser: child 0 the nozzle, child 1 the arm, then the strands it makes.
        engine::Node& d = s.createNode("dispenser");
        engine::Node& nozzle = s.createNode("nozzle", &d);
        s.createNode("arm", &d);
        auto& dispenser = d.addComponent<cream::CreamDispenser>();
        h.dispenser = &dispenser;
        // The nozzle is also handed over by reference, besides being child 0.
        dispenser.creamTap = nozzle;
        dispenser._flavorConfig = &config.flavors;
        // The strand is a template and so is not drawn itself; it carries the three components
        // that a strand of cream needs.
        engine::Node& strand = s.createTemplate("strand");
        strand.addComponent<engine::MeshFilter>();
        strand.addComponent<engine::MeshRenderer>();
        strand.addComponent<cream::CreamSkin>();
        dispenser.creamStrandTemplate = strand;
        auto& machine = s.createNode("machine").addComponent<cream::CreamMachine>();
        // Dispenser and machine refer to each other, so both must exist before either link is set.
        machine.dispenser = dispenser;
        dispenser.creamMachineScript = machine;
        h.machine = &machine;
        gm.dispenerScript = dispenser;

        // Panels.
        engine::Node& menu = ui(s, "menu", &canvas);
        gm.menuPanel = menu;
        gm.levelLabel = label(s, "level", &menu);
        gm.moneyLabel = label(s, "money", &menu);
        // Both labels show the same balance. The first is also where the gems of the mystery box
        // fly to, so the order matters.
        gm.gemLabel = {label(s, "gem.menu", &menu), label(s, "gem.shop", &menu)};
        auto& haptic = button(s, "haptic", &menu);
        // Child 0 is the picture for on and child 1 the one for off. Both start hidden, leaving
        // the choice to the game's code.
        ui(s, "haptic.on", &haptic.node(), false);
        ui(s, "haptic.off", &haptic.node(), false);
        gm.hapticBtn = haptic;
        h.coneShopBtn = &button(s, "coneShop", &menu).node();
        gm.coneShopAlert = ui(s, "coneShop.alert", h.coneShopBtn, false);
        // Starts hidden. Its children are icon, title and price in that order, and the price is
        // read as child 2.
        auto& upgrade = button(s, "upgrade", &menu, false);
        label(s, "upgrade.icon", &upgrade.node());
        label(s, "upgrade.title", &upgrade.node());
        label(s, "upgrade.price", &upgrade.node());
        gm.shopUpgradeBtn = upgrade.node();
        // The node is hidden, yet the fake decides by its own flag whether the shop counts as
        // shown.
        auto& shopNode = ui(s, "shop", &canvas, false);
        h.shop = &shopNode.addComponent<FakeShop>();
        gm.shopManagerScript = h.shop;

        engine::Node& game = ui(s, "game", &canvas);
        gm.gamePanel = game;
        gm.levelProgressBar = image(s, "progress", &game, true);
        for (int i = 0; i < 3; ++i)
            gm.stars.push_back(star(s, "star" + std::to_string(i), &game));
        h.targetFrame = &ui(s, "targetFrame", &game);
        gm.targetImg = image(s, "target", h.targetFrame, false);
        engine::Node& tapBar = ui(s, "tapBar", &game);
        h.tapBar = &tapBar;
        // Each tap is a holder with the button and the label side by side, the button holding its
        // image as a child. The dispenser gets the button node and can reach the rest from there.
        for (int i = 0; i < 3; ++i) {
            engine::Node& holder = ui(s, "tap" + std::to_string(i), &tapBar);
            engine::Node& btn = ui(s, "tapBtn" + std::to_string(i), &holder);
            image(s, "tapBtn.image", &btn, false);
            label(s, "tap.label", &holder);
            dispenser.tapBtns[size_t(i)] = btn;
        }
        h.restartBtn = &button(s, "restart", &game);
        h.homeBtn = &button(s, "home", &game);
        gm.restartAndHomeBtns = {*h.restartBtn, *h.homeBtn};

        // The match panel repeats the bar, the target image and the stars of the game panel as
        // separate nodes, so both sets can be checked on their own.
        engine::Node& match = ui(s, "match", &canvas, false);
        gm.matchPanel = match;
        gm.matchProgressBar = image(s, "match.bar", &match, true);
        gm.matchLabel = label(s, "match.label", &match);
        gm.matchTargetImg = image(s, "match.target", &match, false);
        for (int i = 0; i < 3; ++i)
            gm.matchStars.push_back(star(s, "matchStar" + std::to_string(i), &match));
        gm.collectBtn = button(s, "collect", &match);
        gm.collectLabel = label(s, "collect.label", &match);
        gm.tripleCollectBtn = button(s, "triple", &match);
        gm.tripleCollectLabel = label(s, "triple.label", &match);

        gm.decorationPanel = ui(s, "decorationPanel", &canvas, false);
        gm.framePanel = ui(s, "frame", &canvas);
        gm.galleryDecorationPanel = ui(s, "galleryView", &canvas, false);
        gm.ratingPanel = ui(s, "rating", &canvas, false);
        gm.gdprPanel = ui(s, "gdpr", &canvas, false);
        gm.levelCompletedFx = ui(s, "completedFx", &canvas, false);
        // The canvas group allows a tutorial to be faded as a whole; both steps start hidden.
        for (int i = 0; i < 2; ++i) {
            engine::Node& t = ui(s, "tutorial" + std::to_string(i), &canvas, false);
            t.addComponent<engine::ui::CanvasGroup>();
            gm.tutorial.push_back(t);
        }
        // The decoration and money effects are made outside the canvas, as nodes of the world.
        for (int i = 0; i < 2; ++i)
            gm.decorateFx.push_back(s.createNode("decorateFx" + std::to_string(i)));
        for (auto& fx : gm.decorateFx)
            fx->setActive(false);
        for (int i = 0; i < 2; ++i) {
            gm.moneyFxs.push_back(s.createNode("moneyFx" + std::to_string(i)));
            gm.moneyFxs.back()->setActive(false);
        }

        // The gallery: child 0 the scroll view, child 1 back, child 2 the notice of an empty gallery.
        engine::Node& gallery = ui(s, "gallery", &canvas, false);
        gallery.getComponent<engine::ui::RectTransform>()->setStretch();
        gm.galleryPanel = gallery;
        engine::Node& view = ui(s, "gallery.view", &gallery);
        // A fixed size keeps the number of visible rows the same whatever size the canvas has. The
        // row counts in the gallery tests depend on these 1200 units.
        view.getComponent<engine::ui::RectTransform>()->setFixed({0.5f, 0.5f}, {1000.f, 1200.f});
        view.addComponent<engine::ui::RectMask>();
        view.addComponent<engine::ui::Image>();
        engine::Node& content = ui(s, "gallery.content", &view);
        // Anchored to the top edge with its pivot there, so the content grows downwards and row 0
        // stays at the top. A width delta of 0 means exactly as wide as the view.
        auto* contentRect = content.getComponent<engine::ui::RectTransform>();
        contentRect->anchorMin = {0.f, 1.f};
        contentRect->anchorMax = {1.f, 1.f};
        contentRect->pivot = {0.5f, 1.f};
        contentRect->sizeDelta = {0.f, 0.f};
        auto& grid = content.addComponent<engine::ui::GridLayout>();
        // Three cells of 300 and two gaps of 20 take 940 of the 1000 units across. Downwards, a
        // row repeats every 320 units.
        grid.columns = 3;
        grid.cellSize = {300.f, 300.f};
        grid.spacing = {20.f, 20.f};
        grid.paddingTop = 10.f;
        grid.paddingBottom = 10.f;
        // The content's height follows the grid, which gives the scroll view its range.
        grid.fitHeight = true;
        auto& scroll = view.addComponent<engine::ui::ScrollView>();
        scroll.content = content;
        h.galleryScroll = &scroll;
        gm.galleryItemContainer = content;
        button(s, "gallery.back", &gallery);
        h.emptyNotice = &ui(s, "gallery.empty", &gallery, false);
        // The children are added in a fixed order: frame as child 0, then picture as child 1. The
        // root carries the button and the entry number.
        engine::Node& item = s.createTemplate("galleryItem");
        item.addComponent<engine::ui::RectTransform>();
        item.addComponent<engine::ui::Image>();
        item.addComponent<engine::ui::Button>();
        item.addComponent<game::galleryItem>();
        engine::Node& frameChild = s.createNode("frame", &item);
        frameChild.addComponent<engine::ui::RectTransform>();
        engine::Node& picture = s.createNode("picture", &item);
        picture.addComponent<engine::ui::RectTransform>();
        picture.addComponent<engine::ui::Image>();
        gm.galleryItemTemplate = item;

        // The mystery box panel: the fill bar inside its bar, the label, the box and its three buttons.
        engine::Node& boxPanel = ui(s, "mysteryBox", &canvas, false);
        gm.mysteryBoxPanel = boxPanel;
        engine::Node& bar = ui(s, "mysteryBox.bar", &boxPanel);
        gm.mysteryBoxFillBar = image(s, "mysteryBox.fill", &bar, true);
        gm.mysteryBoxProgressLabel = label(s, "mysteryBox.label", &boxPanel);
        // The box and its three buttons start hidden, leaving it to the manager to show them as
        // the panel advances.
        engine::Node& boxNode = ui(s, "mysteryBox.box", &boxPanel, false);
        gm.mysteryBoxT = boxNode;
        h.box = &boxNode.addComponent<game::mysteryBox>();
        engine::Node& gemTemplate = s.createTemplate("gem");
        gemTemplate.addComponent<engine::ui::RectTransform>();
        gemTemplate.addComponent<engine::ui::Image>();
        h.box->gemTemplate = gemTemplate;
        engine::Node& amount = s.createTemplate("amount");
        amount.addComponent<engine::ui::RectTransform>();
        amount.addComponent<engine::ui::Text>();
        h.box->amountTemplate = amount;
        h.box->parent = boxPanel;
        // Needs the gem labels to be assigned already, so the menu has to be built before this
        // panel.
        h.box->destinationT = gm.gemLabel[0]->node();
        h.box->openScale = 1.2f;
        // With the animation, the gems burst from an event 0.3 seconds into a clip of 0.5. Without
        // it the box has no animator, so tests can cover how it opens then.
        if (options.boxAnimation) {
            auto controller = std::make_shared<engine::anim::AnimatorController>();
            auto open = std::make_shared<engine::anim::AnimationClip>("open");
            open->event(0.3f, &game::mysteryBox::spawnGems);
            open->length = 0.5f;
            controller->state("open", open);
            auto& animator = boxNode.addComponent<engine::anim::Animator>();
            animator.controller = controller;
            // Disabled, so the clip does not start playing, and bursting gems, as soon as the box
            // is shown.
            animator.setEnabled(false);
            h.boxAnimator = &animator;
        }
        gm.mysteryBoxNextBtn = button(s, "mysteryBox.next", &boxPanel, false).node();
        gm.mysteryBoxOpenBtn = button(s, "mysteryBox.open", &boxPanel, false).node();
        gm.mysteryBoxDoubleBtn = button(s, "mysteryBox.double", &boxPanel, false).node();

        // Cones in the scene and their templates.
        engine::Node& holder = s.createNode("coneHolder");
        holder.setPosition({0.f, -1.f, 0.f});
        // The cone in the scene and its template share the index c, which is also the number saved
        // as coneID. The scene's cones start hidden and the game shows the one it needs.
        for (int c = 0; c < options.cones; ++c) {
            engine::Node& cone = s.createNode("cone" + std::to_string(c), &holder);
            cone.addComponent<shop::cone>().holdingOffset = 0.5f;
            cone.setActive(false);
            gm.cones.push_back(cone);
            engine::Node& t = s.createTemplate("coneTemplate" + std::to_string(c));
            // A material for each template, so changing one cone's look leaves the others alone.
            t.addComponent<engine::MeshRenderer>().material = std::make_shared<engine::Material>();
            gm.coneTemplates.push_back(t);
        }

        // Target models, one per configured level, and the decorations.
        for (size_t level = 0; level < config.levels.levelData.size(); ++level)
            gm.iceCreams.push_back(iceCreamTemplate(s, int(level)));
        // The templates follow the order of the names list, so a saved decorationID serves as an
        // index into both.
        for (std::string_view name : game::config::DecorationNames::all()) {
            engine::Node& deco = s.createTemplate(std::string(name));
            deco.addComponent<presentation::decoration>().speed = 0.2f;
            // The pieces start hidden, so they can appear one after another while the decoration
            // runs.
            for (int i = 0; i < 3; ++i)
                s.createNode(std::string(name) + ".piece" + std::to_string(i), &deco).setActive(false);
            gm.decorations.push_back(deco);
        }

        // Customers: each figure with an animator whose reach calls the pickup relay, and a hand.
        engine::Node& customers = s.createNode("customers");
        gm.customers = customers;
        // Both figures share this controller and its clips, while each has an animator of its own.
        auto controller = std::make_shared<engine::anim::AnimatorController>();
        // The second argument makes the clip loop, so a customer idles until a pickup parameter is
        // set.
        auto idle = std::make_shared<engine::anim::AnimationClip>("idle", true);
        idle->length = 1.f;
        auto reach = std::make_shared<engine::anim::AnimationClip>("pickup");
        // The hand reaches the cone halfway through, at 1.5 of 3 seconds. The "pickupwow" clip
        // does so later, at 2 seconds, so waits in tests must allow for the longer one.
        reach->event(1.5f, &presentation::pickUp::pickup);
        reach->length = 3.f;
        auto wow = std::make_shared<engine::anim::AnimationClip>("pickupwow");
        wow->event(2.f, &presentation::pickUp::pickup);
        wow->length = 3.f;
        controller->state("idle", idle).state("pickup", reach).state("pickupwow", wow);
        controller->parameter("pickup").parameter("pickupwow");
        // Both transitions leave from idle, each on the parameter with the same name as its target
        // state. None leads back, so the way out of a pickup is not part of this controller.
        controller->transition({"idle", "pickup", "pickup", true, -1.f, 0.f});
        controller->transition({"idle", "pickupwow", "pickupwow", true, -1.f, 0.f});
        // Only the first customer is active at the start, and h.hand refers to that one's hand.
        for (int i = 0; i < 2; ++i) {
            engine::Node& figure = s.createNode("customer" + std::to_string(i), &customers);
            figure.addComponent<presentation::pickUp>();
            auto& animator = figure.addComponent<engine::anim::Animator>();
            animator.controller = controller;
            h.customerAnimators.push_back(&animator);
            engine::Node& hand = s.createNode("hand", &figure);
            // Both hands carry the same tag, so a search by tag relies on the active state of the
            // figures to tell them apart.
            hand.setTag("hand");
            hand.setPosition({2.f, 1.f, 0.f});
            figure.setActive(i == 0);
            if (i == 0)
                h.hand = &hand;
        }

        // Shop upgrade pieces.
        for (int i = 0; i < options.bgElements; ++i) {
            gm.bgElements.push_back(s.createNode("bg" + std::to_string(i)));
            gm.bgElements.back()->setActive(false);
        }

        // Cameras.
        gm.targetCam = s.createNode("targetCam").addComponent<engine::Camera>();
        gm.galleryCam = s.createNode("galleryCam").addComponent<engine::Camera>();
        gm.mainCam = s.createNode("mainCam").addComponent<engine::Camera>();

        // Must remain the last step: waking runs the manager's own set-up, which uses the
        // references assigned above.
        manager.setActive(true);
    }

    // ---- saved states ----

    /// A store as a returning player leaves it: first run done, cohorts drawn (new configuration unless
    /// `old`), rating answered.
    void returningPlayer(bool old = false) {
        // Money, gems and level are left unsaved, so a test that needs them adds them after this
        // call. Cone 0 is the only one owned.
        store->save(SaveKeys::firstTime, SaveKeys::done);
        store->save(SaveKeys::haptic, SaveKeys::on);
        store->saveIntList(SaveKeys::unlockedCones, {0});
        store->save(SaveKeys::cohort, old ? SaveKeys::cohort_0 : SaveKeys::cohort_1);
        store->save(SaveKeys::cohort2, SaveKeys::cohort_3);
        store->save(SaveKeys::ratingGiven, true);
    }

    /// Saves a whole gallery entry n with a picture of the given colour.
    void saveEntry(int n, int creamID = 0, int decorationID = 0, int coneID = 0) {
        // Writes no procedural tag, which makes it an entry of a configured level. Tests for
        // generated ones add that tag and the colours themselves.
        store->save(SaveKeys::galleryTag(n, SaveKeys::creamID), creamID);
        store->save(SaveKeys::galleryTag(n, SaveKeys::decorationID), decorationID);
        store->save(SaveKeys::galleryTag(n, SaveKeys::coneID), coneID);
        engine::RgbaImage picture(64, 64);
        // The channels of a pixel get n * 7 plus 0 to 3, so entry 2 has 14, 15, 16 and 17. The
        // cast wraps at 256, so entries far apart may look alike.
        for (size_t i = 0; i < picture.bytes().size(); ++i)
            picture.bytes()[i] = uint8_t(n * 7 + i % 4);
        // Saved at once and not in the background, so the entry is complete when this returns and
        // no flush() is needed.
        store->saveImage(SaveKeys::galleryImage(n), picture);
    }

    /// Completes the level at once, as the machine does when the stack is full.
    void completeLevel() {
        // Pouring stops before the level is marked complete, so no more cream is added while the
        // match is worked out. A test starts pouring and sets the current targets before it calls
        // this.
        h.dispenser->StopPouring();
        h.machine->iceCreamCompleted = true;
        gm().startLevelCompleted();
    }
};

} // namespace gametest
