/*
 * Checks the ice cream photo gallery from the save store to the screen: entries are written as
 * keyed records with a picture, the scene is loaded, the panel is opened, and thumbnails are
 * clicked to rebuild a saved ice cream. The fixture drives the running game manager by frames,
 * while thumbnails come from a cache shared by the whole process, so a test either waits for the
 * cache or puts it in lockstep. Entries have to be saved before the load, because the list is
 * taken at scene start. Photos go the other way, and their keys can be checked in the store only
 * after a flush. The last test scales and decodes images without any scene.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "game/GalleryList.h"
#include "game/GameFixture.h"
#include "platform/PngCodec.h"

namespace {

using game::GalleryThumbnails;
using game::config::SaveKeys;
using gametest::GameFixture;

class Gallery : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        returningPlayer();
    }

    /// Opens the gallery panel and runs frames until the thumbnails on screen have their pictures.
    void openGallery() {
        gm().galleryPanel->setActive(true);
        // The panel is switched on directly, not through a button, so the tracking call is made
        // here too. The empty-gallery test counts the event it sends.
        gm().trackGalleryOpen();
        waitForThumbnails();
    }

    // Returns once the cache is idle and no shown item still has the loading picture. Both are
    // needed: an idle cache alone does not prove that the items have taken over their pictures.
    // After 500 tries the test is marked as failed but goes on, so callers still check what they
    // find.
    void waitForThumbnails() {
        for (int i = 0; i < 500; ++i) {
            frame();
            if (GalleryThumbnails::shared().idle() && !anyLoading())
                return;
            // Outside lockstep, loading depends on real time and not only on frames, so each round
            // gives it a millisecond.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the thumbnails did not arrive";
    }

    // The loading picture is one shared texture, so comparing pointers is enough to recognise it.
    bool anyLoading() const {
        for (engine::Node* item : shownItems())
            if (picture(*item) == GalleryThumbnails::loadingPicture())
                return true;
        return false;
    }

    /// The thumbnails shown, in sibling order.
    std::vector<engine::Node*> shownItems() const {
        std::vector<engine::Node*> out;
        engine::Node& content = *h.gm->galleryItemContainer;
        for (int i = 0; i < content.childCount(); ++i)
            if (content.child(i).activeSelf())
                out.push_back(&content.child(i));
        return out;
    }

    // Reads the entry number the item holds now. Items are reused while scrolling, so the number
    // changes and must be read again after a scroll.
    static int entryOf(engine::Node& item) { return item.getComponent<game::galleryItem>()->entry; }
    // The picture sits on the item's second child, which must have an Image. An image without a
    // sprite gives null, which counts neither as loading nor as broken.
    static std::shared_ptr<engine::Texture> picture(engine::Node& item) {
        auto* image = item.child(1).getComponent<engine::ui::Image>();
        return image->sprite ? image->sprite->texture : nullptr;
    }
    // Runs the click handlers directly, without the pointer events. The item therefore gets its
    // click even when its panel is hidden, which the double-click test relies on.
    static void click(engine::Node& item) {
        for (auto& f : item.getComponent<engine::ui::Button>()->onClick)
            f();
    }

    /// Clones of a template in the scene (root nodes of its name).
    int clonesNamed(const std::string& name) const {
        int n = 0;
        for (engine::Node* root : scene.roots())
            n += root->name() == name ? 1 : 0;
        return n;
    }

    /// The keys saved for gallery entry n, record tags and picture.
    std::set<std::string> entryKeys(int n) const {
        // The picture is stored under a key of its own, outside the record's tags, so it needs the
        // second comparison.
        std::set<std::string> out;
        for (const std::string& key : store->keys())
            if (platform::SaveStore::recordOf(key) == SaveKeys::galleryRecord(n) ||
                key == SaveKeys::galleryImage(n))
                out.insert(key);
        return out;
    }
};

TEST_F(Gallery, AnEmptyGalleryShowsItsNotice) {
    load();
    // The notice is already decided at scene start, before the panel is opened.
    EXPECT_TRUE(h.emptyNotice->activeSelf());
    openGallery();
    EXPECT_TRUE(shownItems().empty());
    EXPECT_EQ(analytics.count("design:GalleryOpen"), 1);
}

TEST_F(Gallery, FiveEntriesGiveFiveThumbnailsAndTheThirdOpensEntryTwo) {
    // The three ids are shifted differently so that a mix-up shows: entry 2 has cream 12,
    // decoration 2 and cone 3, which are the objects expected after the click below.
    for (int n = 0; n < 5; ++n)
        saveEntry(n, /*creamID*/ n + 10, /*decorationID*/ n, /*coneID*/ n + 1);
    load();
    EXPECT_FALSE(h.emptyNotice->activeSelf());
    EXPECT_EQ(gm().gallery().count(), 5);
    EXPECT_EQ(gm().galleryItemContainer->childCount(), 0) << "scene start only lists the entries";
    openGallery();
    const auto items = shownItems();
    ASSERT_EQ(items.size(), 5u);
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(entryOf(*items[size_t(n)]), n);
        auto p = picture(*items[size_t(n)]);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->image().width(), 64);
        EXPECT_EQ(p->image().pixel(0, 0)[0], uint8_t(n * 7)) << "entry " << n << "'s own picture";
    }

    click(*items[2]);
    // Had this click been taken, a clone named iceCream14 would stand in the scene.
    click(*items[4]); // a second click while the view runs is ignored
    EXPECT_TRUE(gm().galleryDecorationPanel->activeSelf());
    EXPECT_FALSE(gm().galleryPanel->activeSelf());
    EXPECT_FALSE(gm().menuPanel->activeSelf());
    EXPECT_EQ(clonesNamed("iceCream12"), 1);
    EXPECT_EQ(clonesNamed("iceCream14"), 0);
    EXPECT_EQ(clonesNamed(std::string(game::config::DecorationNames::all()[2])), 1);
    EXPECT_TRUE(gm().cones[3]->activeSelf());
    EXPECT_FALSE(gm().cones[0]->activeSelf());
    EXPECT_FALSE(gm().decorationPanel->activeSelf());
    // The decoration panel comes up only after a delay, so it is checked once before and once
    // after this time has passed.
    play(1.05);
    EXPECT_TRUE(gm().decorationPanel->activeSelf());
}

TEST_F(Gallery, InLockstepEveryFrameShowsAllItReadWithoutWaitingInRealTime) {
    // Fixed-step runs: a picture of a given frame shows the same thumbnails however fast the machine is.
    for (int n = 0; n < 8; ++n)
        saveEntry(n);
    load();
    // Lockstep is a setting of the shared cache and would leak into later tests. The destructor
    // puts the former value back on every way out of the test.
    struct Lockstep {
        bool was = GalleryThumbnails::shared().setLockstep(true);
        ~Lockstep() { GalleryThumbnails::shared().setLockstep(was); }
    } lockstep;
    // openGallery() is not used here because its waiting would run the very frames that are to be
    // counted.
    gm().galleryPanel->setActive(true);
    std::vector<int> shown;
    for (int f = 0; f < 3; ++f) {
        frame();
        int n = 0;
        for (engine::Node* item : shownItems())
            n += picture(*item) != GalleryThumbnails::loadingPicture() ? 1 : 0;
        shown.push_back(n);
    }
    // The first frame shows one frame's share of reads and the second must already show all 8, so
    // the share has to be at least 4.
    EXPECT_EQ(shown, (std::vector<int>{GalleryThumbnails::readsPerFrame, 8, 8}));
}

TEST_F(Gallery, AGapEndsTheListAndTheNextPhotoFillsIt) {
    // Listing stops at the first missing number: 0 and 1 are shown, while 3 stays in the store
    // unlisted because 2 is absent.
    for (int n : {0, 1, 3})
        saveEntry(n);
    load();
    openGallery();
    const auto items = shownItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(entryOf(*items[0]), 0);
    EXPECT_EQ(entryOf(*items[1]), 1);

    gm().TakeScreenShot(1);
    // A photo's values are held back until its picture is stored, so record 2 can be looked for
    // only after the flush.
    store->flush();
    EXPECT_TRUE(store->exists(SaveKeys::galleryRecord(2)));
    EXPECT_TRUE(store->exists(SaveKeys::galleryImage(2)));
}

TEST_F(Gallery, AFullGallerySavesNothingMoreAndTheLevelGoesOn) {
    // One tag is enough for an entry to be counted, so the 999 entries need no pictures here.
    for (int n = 0; n < SaveKeys::galleryCapacity; ++n)
        store->save(SaveKeys::galleryTag(n, SaveKeys::creamID), 0);
    store->save(SaveKeys::cohort, SaveKeys::cohort_0); // straight to the match panel
    config.levels.levelData[0].flavorTargets = {10, 0, 0};
    load();
    EXPECT_EQ(gm().gallery().count(), 999);
    gm().startPouring(1);
    gm().curTargets = {10, 0, 0};
    frame(0.005f);
    completeLevel();
    play(1.2);
    // Counted after the level is completed but before the ad, so that the difference below covers
    // just the photo step and the end of the level.
    const size_t keys = store->keys().size();
    engine::LogCapture log;
    gm().showRewardedAd("decoration"); // the decorated ice cream would be photographed
    play(9.0);
    store->flush();
    EXPECT_EQ(log.count("entries are taken"), 1);
    EXPECT_EQ(store->loadInt(SaveKeys::level), 2) << "the level ends as always";
    EXPECT_EQ(store->loadDouble(SaveKeys::money), 600.0);
    EXPECT_EQ(store->keys().size(), keys + 2) << "money and level only; nothing of a gallery entry";
}

TEST_F(Gallery, ConfiguredAndGeneratedEntriesSaveTheirExactKeys) {
    load();
    gm().TakeScreenShot(3);
    store->flush();
    const auto tag = [](int n, const char* t) { return SaveKeys::galleryTag(n, t); };
    // A configured level writes no procedural or colour tags. Comparing the whole set also catches
    // a key too many.
    EXPECT_EQ(entryKeys(0), (std::set<std::string>{tag(0, "creamID"), tag(0, "decorationID"),
                                                   tag(0, "coneID"), SaveKeys::galleryImage(0)}));
    EXPECT_EQ(store->loadInt(tag(0, "creamID")), 0);
    EXPECT_EQ(store->loadInt(tag(0, "decorationID")), 3);
    EXPECT_EQ(store->loadInt(tag(0, "coneID")), 0);
    EXPECT_EQ(store->loadImage(SaveKeys::galleryImage(0)).width(), 1024);

    store->save(SaveKeys::level, 40);
    store->save(SaveKeys::equippedCone, 7);
    // The manager takes the saved level and cone when its scene starts, hence the reload. The
    // frames let the request be carried out, and gm() is asked anew afterwards.
    scene.requestReload();
    frames(2);
    ASSERT_TRUE(gm().proceduralLvl);
    for (const auto& cone : gm().cones)
        cone->setActive(false); // no cone shown at the photo: the level's cone is saved all the same
    gm().TakeScreenShot(5);
    store->flush();
    // A generated level adds four keys, the flag and three colours, since its level id alone does
    // not tell which flavours were drawn.
    EXPECT_EQ(entryKeys(1),
              (std::set<std::string>{tag(1, "creamID"), tag(1, "decorationID"), tag(1, "coneID"),
                                     tag(1, "procedural"), tag(1, "color1"), tag(1, "color2"),
                                     tag(1, "color3"), SaveKeys::galleryImage(1)}));
    EXPECT_EQ(store->loadInt(tag(1, "creamID")), gm().levelId);
    EXPECT_EQ(store->loadInt(tag(1, "coneID")), 7);
    EXPECT_TRUE(store->loadBool(tag(1, "procedural")));
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(store->loadInt(tag(1, SaveKeys::galleryColorTag(slot))),
                  gm().proceduralFlavors[size_t(slot)]);
}

TEST_F(Gallery, AnEntryIsSavedWholeWithItsPictureAndNumbersAreNotHandedOutTwice) {
    load();
    // Both photos are taken before either is stored, so the second number cannot come from the
    // store alone. The decorations 0 and 1 show afterwards which photo got which number.
    gm().TakeScreenShot(0);
    gm().TakeScreenShot(1);
    EXPECT_FALSE(store->exists(SaveKeys::galleryRecord(0))) << "the values wait for their picture";
    EXPECT_EQ(game::GalleryPhotos::pending(), 2u);
    store->flush();
    EXPECT_EQ(game::GalleryPhotos::pending(), 0u);
    EXPECT_EQ(store->loadInt(SaveKeys::galleryTag(0, SaveKeys::decorationID)), 0);
    EXPECT_EQ(store->loadInt(SaveKeys::galleryTag(1, SaveKeys::decorationID)), 1);
}

TEST_F(Gallery, AnEmptyPhotoSavesNothing) {
    load();
    photoEmpty = true;
    engine::LogCapture log;
    gm().TakeScreenShot(0);
    store->flush();
    EXPECT_FALSE(store->exists(SaveKeys::galleryRecord(0)));
    EXPECT_EQ(log.count("photo came out empty"), 1);
}

/// PNG bytes whose header is sound and whose pixel data is not.
std::vector<uint8_t> damagedPng() {
    engine::RgbaImage image(32, 32);
    for (size_t i = 0; i < image.bytes().size(); ++i)
        image.bytes()[i] = uint8_t(i * 31);
    std::vector<uint8_t> png = platform::PngCodec::encode(image);
    // The PNG signature and header chunk take the first 33 bytes and the closing chunk the last
    // 12, so this range leaves both intact. XOR with a value other than zero changes every byte it
    // touches.
    for (size_t i = 60; i < png.size() - 20; ++i)
        png[i] = uint8_t(png[i] ^ 0x5a);
    return png;
}

TEST_F(Gallery, MissingOrDamagedPicturesGetAPlaceholder) {
    saveEntry(0);
    store->save(SaveKeys::galleryTag(1, SaveKeys::creamID), 0); // a record without its picture
    saveEntry(2);
    // savePng stores the bytes as they are, which is what lets a damaged picture in. It belongs to
    // the SQLite store, and the cast throws if the fixture uses another one.
    dynamic_cast<platform::SqliteSaveStore&>(*store).savePng(SaveKeys::galleryImage(2), damagedPng());
    saveEntry(3);
    load();
    openGallery();
    const auto items = shownItems();
    // A missing or damaged picture does not end the list as a missing record does: entry 3 is
    // still shown.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_NE(picture(*items[0]), GalleryThumbnails::brokenPicture());
    EXPECT_EQ(picture(*items[1]), GalleryThumbnails::brokenPicture());
    EXPECT_EQ(picture(*items[2]), GalleryThumbnails::brokenPicture());
    EXPECT_NE(picture(*items[3]), GalleryThumbnails::brokenPicture());
}

struct BadEntryCase {
    const char* name;
    const char* tag;
    // The bad value to save under the tag; -100 means that the tag is deleted instead.
    int value;
    bool procedural;
};

class BadEntry : public Gallery, public ::testing::WithParamInterface<BadEntryCase> {};

TEST_P(BadEntry, OnlyThatViewIsAbortedBeforeAnyPanelChanges) {
    const BadEntryCase& c = GetParam();
    saveEntry(0);
    // The entry is first made a valid generated one with colours 0, 1 and 2. The bad value must be
    // written after this, or the loop would overwrite it.
    if (c.procedural) {
        store->save(SaveKeys::galleryTag(0, SaveKeys::procedural), true);
        for (int slot = 0; slot < 3; ++slot)
            store->save(SaveKeys::galleryTag(0, SaveKeys::galleryColorTag(slot)), slot);
    }
    if (c.value == -100)
        store->deleteKey(SaveKeys::galleryTag(0, c.tag));
    else
        store->save(SaveKeys::galleryTag(0, c.tag), c.value);
    saveEntry(1, 5, 1, 2);
    load();
    openGallery();
    engine::LogCapture log;
    // The entry is listed like any other; its values are judged only when it is opened. Everything
    // must be checked before the panels are switched, or a refused view would leave the player
    // between two screens.
    click(*shownItems()[0]);
    EXPECT_TRUE(gm().galleryPanel->activeSelf());
    EXPECT_TRUE(gm().menuPanel->activeSelf());
    EXPECT_FALSE(gm().galleryDecorationPanel->activeSelf());
    EXPECT_EQ(log.count("the view is not opened"), 1);

    click(*shownItems()[1]); // another entry still opens
    EXPECT_TRUE(gm().galleryDecorationPanel->activeSelf());
    EXPECT_EQ(clonesNamed("iceCream5"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ids, BadEntry,
                         ::testing::Values(BadEntryCase{"CreamBeyondTheLevels", "creamID", 36, false},
                                           BadEntryCase{"CreamNegative", "creamID", -1, false},
                                           BadEntryCase{"DecorationBeyond", "decorationID", 8, false},
                                           BadEntryCase{"ConeBeyond", "coneID", 36, false},
                                           BadEntryCase{"ConeMissing", "coneID", -100, false},
                                           BadEntryCase{"FlavourBeyond", "color2", 16, true}),
                         gametest::CaseName());

TEST_F(Gallery, AGeneratedEntryComesBackInItsDrawnColours) {
    // Template flavours A, B, C drawn as B, C, A: every colour moves one slot on.
    const auto& L = config.levels.levelData[0];
    saveEntry(0, 0, 0, 0);
    store->save(SaveKeys::galleryTag(0, SaveKeys::procedural), true);
    // Taking a rotated order gives every slot a colour other than the template's own, so a view
    // that ignored the saved colours would fail.
    const int drawn[3] = {L.flavors[1], L.flavors[2], L.flavors[0]};
    for (int slot = 0; slot < 3; ++slot)
        store->save(SaveKeys::galleryTag(0, SaveKeys::galleryColorTag(slot)), drawn[slot]);
    load();
    openGallery();
    click(*shownItems()[0]);
    engine::Node* view = nullptr;
    for (engine::Node* root : scene.roots())
        if (root->name() == "iceCream0")
            view = root;
    ASSERT_NE(view, nullptr);
    // Colours are compared as hex keys, so tiny float differences do not count.
    const auto key = [&](int f) { return config.flavors.flavorData[size_t(f)].creamColor.toHexKey(); };
    const auto colour = [](engine::Node& model, const char* node, const char* property) {
        return model.findChild(node)
            ->getComponent<engine::MeshRenderer>()
            ->material->getColor(property)
            .toHexKey();
    };
    EXPECT_EQ(colour(*view, "swirl", "_Color1"), key(drawn[0]));
    EXPECT_EQ(colour(*view, "swirl", "_Color2"), key(drawn[1]));
    EXPECT_EQ(colour(*view, "top", "_Color"), key(drawn[2]));
    // The clone needs materials of its own: recolouring a shared one would also change the
    // template that later views are copied from.
    EXPECT_EQ(colour(*gm().iceCreams[0], "swirl", "_Color1"), key(L.flavors[0]))
        << "the template is untouched";
}

TEST_F(Gallery, ThumbnailsOutliveTheSceneAndAreMadeOnce) {
    for (int n = 0; n < 6; ++n)
        saveEntry(n);
    load();
    openGallery();
    const uint64_t decoded = GalleryThumbnails::shared().decoded();
    // This is an exact count, so the shared counter has to stand at zero when the test begins.
    EXPECT_EQ(decoded, 6u);
    gm().goHome();
    frames(2);
    openGallery();
    EXPECT_EQ(GalleryThumbnails::shared().decoded(), decoded) << "no picture is decoded again";
    EXPECT_EQ(shownItems().size(), 6u);
}

TEST_F(Gallery, AFullGalleryMakesOnlyTheRowsInViewAndKeepsFewPictures) {
    engine::RgbaImage picture(64, 64);
    const std::vector<uint8_t> png = platform::PngCodec::encode(picture);
    auto& sqlite = dynamic_cast<platform::SqliteSaveStore&>(*store);
    // The 999 entries make 3996 writes, grouped into one transaction. The picture is encoded once
    // and stored for each entry.
    store->transaction([&] {
        for (int n = 0; n < SaveKeys::galleryCapacity; ++n) {
            store->save(SaveKeys::galleryTag(n, SaveKeys::creamID), n % 36);
            store->save(SaveKeys::galleryTag(n, SaveKeys::decorationID), 0);
            store->save(SaveKeys::galleryTag(n, SaveKeys::coneID), 0);
            sqlite.savePng(SaveKeys::galleryImage(n), png);
        }
    });
    load();
    openGallery();
    auto items = shownItems();
    // A view of 1200 units shows rows 0 to 3 of 320 at the top: those and one row beyond are made.
    EXPECT_EQ(items.size(), 5u * 3u);
    EXPECT_EQ(entryOf(*items[0]), 0);

    // Down to the end: the same thumbnails take the last entries, in order.
    for (float y = 1.f; y >= 0.f; y -= 0.05f) {
        // The content is 106560 units high and the view 1200, so a step of 0.05 moves about 5268
        // units, or 16 rows. Each step thus leaves no row in place and forces the nodes to be
        // reused.
        h.galleryScroll->setVerticalNormalizedPosition(y);
        frame();
    }
    // Repeated subtraction of 0.05 is inexact and may end the loop just short of 0, so the end is
    // set outright.
    h.galleryScroll->setVerticalNormalizedPosition(0.f);
    waitForThumbnails();
    items = shownItems();
    EXPECT_EQ(entryOf(*items.back()), 998);
    // Reused nodes must also be put back into sibling order, so that neighbours hold consecutive
    // entries.
    for (size_t k = 1; k < items.size(); ++k)
        EXPECT_EQ(entryOf(*items[k]), entryOf(*items[k - 1]) + 1);
    // Between two rows the view cuts into five: with a row beyond each edge, seven rows of nodes at most.
    EXPECT_LE(gm().galleryItemContainer->childCount(), 7 * 3);
    EXPECT_LE(GalleryThumbnails::shared().resident(), GalleryThumbnails::capacity);
    // The content keeps the height of all 333 rows.
    auto* grid = gm().galleryItemContainer->getComponent<engine::ui::GridLayout>();
    // 999 entries in 3 columns give 333 rows of 300 with 332 gaps of 20 and 10 of padding at both
    // ends: 106560 units, however few nodes exist.
    EXPECT_FLOAT_EQ(grid->preferredHeight(), 10.f + 333.f * 300.f + 332.f * 20.f + 10.f);
}

TEST(GalleryThumbnailScale, PicturesAreScaledDownByAveraging) {
    engine::RgbaImage big(1024, 1024);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            uint8_t* p = big.pixel(x, y);
            p[0] = uint8_t((x % 4) * 40); // 0, 40, 80, 120: 60 on average
            p[1] = uint8_t(y / 4);
            p[2] = 10;
            p[3] = 255;
        }
    // The factor is 4, so each result pixel averages a 4 x 4 block. Pixel (17, 99) covers x 68 to
    // 71, whose reds average 60, and y 396 to 399, where y / 4 is 99 throughout.
    const engine::RgbaImage small = GalleryThumbnails::scaleDown(big, 256);
    ASSERT_EQ(small.width(), 256);
    ASSERT_EQ(small.height(), 256);
    EXPECT_EQ(small.pixel(17, 99)[0], 60);
    EXPECT_EQ(small.pixel(17, 99)[1], 99);
    EXPECT_EQ(small.pixel(17, 99)[3], 255);

    // The longer side is brought to 256 and the ratio is kept: 500 x 256 / 1000 = 128. An image
    // already within the limit is not enlarged.
    EXPECT_EQ(GalleryThumbnails::scaleDown(engine::RgbaImage(1000, 500), 256).height(), 128);
    EXPECT_EQ(GalleryThumbnails::scaleDown(engine::RgbaImage(100, 80), 256).width(), 100) << "small stays";
    // Bytes that are no PNG give an empty image instead of an exception.
    EXPECT_TRUE(GalleryThumbnails::fromPng({1, 2, 3}, 256).empty());
}

} // namespace
