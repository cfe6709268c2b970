// The game's screens speak the program's edition only: every label of the global edition without Chinese
// characters, every label of the Chinese edition without Latin letters, and the texts the table holds for
// the panels shown as the table has them.

#include <gtest/gtest.h>

#include <string>

#include "GameSceneFixture.h"
#include "content/panels/ShareSheetPresenter.h"
#include "edition/Edition.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "game/config/SaveKeys.h"
#include "game/gameManager.h"
#include "render/TextCache.h"

namespace {

using engine::Node;
using engine::ui::Text;
using game::config::SaveKeys;

class EditionTextsTest : public contenttest::GameSceneFixture {};

bool hasLatinLetter(const std::string& s) {
    for (unsigned char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    return false;
}

/// Every label of the scene, shown or not.
std::vector<const Text*> labels(const engine::Scene& scene) {
    std::vector<const Text*> out;
    for (Node* root : scene.roots())
        for (const Text* t : root->getComponentsInChildren<Text>(true))
            out.push_back(t);
    return out;
}

TEST_F(EditionTextsTest, EveryLabelIsInTheEditionsLanguage) {
    const bool cn = edition::Edition::isChinese();
    store->save(SaveKeys::cohort, std::string(SaveKeys::cohort_1));
    load();
    // Through the level's end, so that the controller writes its labels too.
    h().gm->startLevelCompleted();
    play(2.f);
    ASSERT_TRUE(tap(*h().box.next));
    play(2.5f);
    content::ShareSheetPresenter share(scene, strings);
    share.showShareSheet({}, [](bool) {});

    int checked = 0;
    for (const Text* t : labels(scene)) {
        if (t->text.empty())
            continue;
        ++checked;
        if (cn)
            EXPECT_FALSE(hasLatinLetter(t->text)) << t->node().name() << ": \"" << t->text << "\"";
        else
            EXPECT_FALSE(render::TextCache::hasCjk(t->text)) << t->node().name() << ": \"" << t->text << "\"";
    }
    EXPECT_GT(checked, 40);

    // Labels the table fills, and the ones the controller writes from it.
    EXPECT_EQ(h().match.matchLabel->text.rfind(strings.text("game.match"), 0), 0u)
        << h().match.matchLabel->text;
    EXPECT_EQ(h().menu.levelLabel->text, strings.text("game.level") + "1");
    const std::string flavour =
        cn ? config.flavors.flavorData[0].flavorNameCN : config.flavors.flavorData[0].flavorName;
    EXPECT_EQ(h().taps.keys[0].label->getComponent<Text>()->text, flavour);
    EXPECT_EQ(h().match.collectBtn->node().getComponentInChildren<Text>(true)->text,
              strings.text("match.collect"));
    EXPECT_EQ(share.sheet().postBtn->node().getComponentInChildren<Text>(true)->text,
              strings.text("share.post"));
}

} // namespace
