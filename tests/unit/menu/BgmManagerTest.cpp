/*
 * Checks how BgmManager turns a stored position into a label, a track and the next position, and
 * that a stored mute keeps the music silent. The cases write to the world's settings first and
 * then let the managers act on them; the sound is observed through AudioManager. Clips come from
 * the asset directory, so the listed track names must exist there.
 */
#include "menu/BgmManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Resources.h"
#include "menu/AudioManager.h"
#include "menu/ConfigManager.h"
#include "unit/support/TestWorld.h"

namespace {
struct RotationCase {
    const char* name;
    std::vector<std::string> tracks;
    int stored;
    const char* label;
    const char* plays;   // empty: nothing
    int next;            // the position after one step
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.name; }

class BgmRotationTest : public ::testing::TestWithParam<RotationCase> {
protected:
    void SetUp() override {
        previousRoot = Resources::root();
        Resources::setRoot(HAMSTER_ASSET_DIR);
    }
    void TearDown() override { Resources::setRoot(previousRoot); }
    // A source that still has a clip but is not playing counts as silence.
    std::string playing() {
        AudioSource* s = AudioManager::Instance()->CurrentAudioSource;
        return s && s->clip && s->isPlaying() ? s->clip->name : std::string();
    }
    TestWorld world;
    std::string previousRoot;
};

TEST_P(BgmRotationTest, LabelTrackAndNextPosition) {
    const RotationCase& c = GetParam();
    auto* bgm = world.engine.createObject("Managers")->addComponent<BgmManager>();
    bgm->bgmNameList = c.tracks;
    world.settings.setInt("CURRENT_BGM_INDEX_SAVE_KEY", c.stored);
    // With music already on, the off cases prove that PlayCurrentBgm stops it, not merely that it
    // starts nothing.
    AudioManager::Instance()->PlayBgm("bgm3");   // whatever played before
    bgm->PlayCurrentBgm();
    EXPECT_EQ(bgm->GetCurrentBgmNoText(), c.label);
    EXPECT_EQ(playing(), c.plays);
    bgm->ProgressCurrentBgmIndex();
    EXPECT_EQ(bgm->GetCurrentBgmIndex(), c.next);
}

// Positions 0 to n-1 are tracks and n is off, so three tracks step from 2 to 3, and one track
// steps from 1 back to 0. A negative position is off too and steps to 0. A single track is
// labelled ON instead of by number.
INSTANTIATE_TEST_SUITE_P(
    Lists, BgmRotationTest,
    ::testing::Values(RotationCase{"OneTrackOn", {"bgm1"}, 0, "ON", "bgm1", 1},
                      RotationCase{"OneTrackOff", {"bgm1"}, 1, "OFF", "", 0},
                      RotationCase{"EmptyListIsAlwaysOff", {}, 0, "OFF", "", 0},
                      RotationCase{"ThreeTracksSecond", {"bgm1", "bgm2", "bgm3"}, 1, "2", "bgm2", 2},
                      RotationCase{"ThreeTracksLastThenOff", {"bgm1", "bgm2", "bgm3"}, 2, "3", "bgm3", 3},
                      RotationCase{"NegativeIsOff", {"bgm1", "bgm2", "bgm3"}, -4, "OFF", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The stored mute holds from the first frame, whether the music was started before or after it.
TEST(ConfigManagerTest, TheStoredMuteHoldsWhicheverStartsFirst) {
    for (bool musicFirst : {true, false}) {
        SCOPED_TRACE(musicFirst);
        TestWorld world;
        std::string previousRoot = Resources::root();
        Resources::setRoot(HAMSTER_ASSET_DIR);
        world.settings.setInt("CONFIG_SAVE_KEYSOUND", 1);
        SceneObject* o = world.engine.createObject("Managers");
        auto* bgm = o->addComponent<BgmManager>();
        bgm->bgmNameList = {"bgm1"};
        // Started first, the music must be silenced once the stored mute is applied; started after
        // the frame, it must be refused.
        if (musicFirst) bgm->PlayCurrentBgm();
        o->addComponent<ConfigManager>();
        world.frames(1, 0.1);
        if (!musicFirst) bgm->PlayCurrentBgm();
        AudioManager* audio = AudioManager::Instance();
        EXPECT_TRUE(audio->MuteMode);
        EXPECT_EQ(audio->CurrentAudioSource, nullptr);
        // There is no fixture here to put the root back, so each pass does it itself.
        Resources::setRoot(previousRoot);
    }
}
}  // namespace
