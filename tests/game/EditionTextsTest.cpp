/*
 * Checks the level and match labels in the language of the edition that was built, using one level
 * played to its end.
 */
#include <gtest/gtest.h>

#include "edition/Edition.h"
#include "game/GameFixture.h"

namespace {

using game::config::SaveKeys;
using gametest::GameFixture;

class EditionTexts : public GameFixture {};

TEST_F(EditionTexts, TheLevelAndMatchLabelsSpeakTheEditionsLanguage) {
    const bool cn = edition::Edition::isChinese();
    config.levels.levelData[0].flavorTargets = {10, 0, 0};
    returningPlayer(true);
    store->save(SaveKeys::level, 1);
    load();
    EXPECT_EQ(gm().chineseEdition(), cn);
    EXPECT_EQ(gm().levelLabel->text, cn ? "级 1" : "LEVEL 1");
    gm().startPouring(1);
    // Pouring 9 where the level asks for 10 gives the 90% in the label.
    gm().curTargets = {9, 0, 0};
    frame(0.005f);
    completeLevel();
    play(4.0);
    EXPECT_EQ(gm().matchLabel->text, cn ? "匹配度 90%" : "Match 90%");
}

} // namespace
