/*
 * Checks the music and effect player against a backend that records audio calls: which of its two
 * music voices plays, how fades move the volumes, what is logged, and how the single instance
 * lives across scenes. The fixture writes small clip files into a temporary directory and makes it
 * the Resources root, so clips are found there by name. Tests reach the manager through
 * Instance(), call it, and run world frames, which carry the fade tasks forward. Handles and
 * volumes are read between frames, so the number and length of the frames matter.
 */
#include "menu/AudioManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/AudioListener.h"
#include "unit/support/TestWorld.h"

namespace fs = std::filesystem;
using Kind = TestBackend::AudioCall::Kind;

namespace {
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX inside the string itself, so it needs a writable buffer, and
        // dir can be taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "hamster-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        for (const char* file : {"Audio/BGM/bgm1.wav", "Audio/BGM/bgm2.wav", "Audio/BGM/bgm3.wav", "Audio/SE/eat.wav"}) {
            fs::create_directories((dir / file).parent_path());
            // Four bytes are no playable sound; the tests ask for clips by name and look at the
            // recorded calls.
            std::ofstream(dir / file) << "RIFF";
        }
        previousRoot = Resources::root();
        Resources::setRoot(dir.string());
        previousSink = Debug::setSink([this](Debug::Level, const std::string& text) { logs.push_back(text); });
    }
    // The sink and the root outlast a test. The sink also captures this fixture, so leaving it set
    // would make later logs write into a destroyed vector.
    void TearDown() override {
        Debug::setSink(previousSink);
        Resources::setRoot(previousRoot);
        fs::remove_all(dir);
    }

    // Looked up afresh on each call, because the instance is made on demand and can change when a
    // test creates another world or destroys the manager.
    AudioManager& audio() { return *AudioManager::Instance(); }
    AudioSource* source(size_t i) { return audio().AudioSources.at(i); }
    // Empty when there is no current source or when it has no clip.
    std::string currentClip() {
        AudioSource* s = audio().CurrentAudioSource;
        return s && s->clip ? s->clip->name : std::string();
    }

    TestWorld world;
    fs::path dir;
    std::string previousRoot;
    Debug::Sink previousSink;
    std::vector<std::string> logs;
};

using Call = std::function<void(AudioManager&)>;

TEST_F(AudioManagerTest, SameTrackAgainNeitherRestartsNorChangesVolume) {
    for (Call again : {Call([](AudioManager& a) { a.PlayBgm("bgm1"); }),
                       Call([](AudioManager& a) { a.PlayBgmCrossFade("bgm1"); })}) {
        // Gives the second way of asking the same silent start as the first.
        audio().StopBgmImmediately();
        audio().PlayBgm("bgm1");
        AudioSource* playing = audio().CurrentAudioSource;
        // Set directly on the voice, so a repeated request that applied a volume of its own would
        // show.
        playing->setVolume(0.4f);
        // Drops the calls of the first start, so the counts below belong to the repeat alone.
        world.backend.audio.clear();
        again(audio());
        EXPECT_EQ(audio().CurrentAudioSource, playing);
        EXPECT_TRUE(playing->isPlaying());
        EXPECT_FLOAT_EQ(playing->volume(), 0.4f);
        EXPECT_EQ(world.backend.count(Kind::Play), 0u);
        EXPECT_EQ(world.backend.count(Kind::Stop), 0u);
        EXPECT_FALSE(audio().fadeInTask);
    }
}

TEST_F(AudioManagerTest, MutedCallsDoNothingAndLogNothing) {
    audio().MuteMode = true;
    audio().PlayBgm("bgm1");
    audio().PlayBgmCrossFade("bgm2");
    audio().PlaySe("eat", 1.0f);
    // A missing name is normally logged, so the mute has to be tested before the name is looked
    // up.
    audio().PlayBgm("missing");
    audio().PlayBgmCrossFade("missing");
    audio().PlaySe("missing", 1.0f);
    world.frames(3, 0.1);
    EXPECT_TRUE(world.backend.audio.empty());
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(audio().CurrentAudioSource, nullptr);
}

// The name must be resolved before the playing track is touched. The two frames after each call
// would also bring out a fade started by mistake.
TEST_F(AudioManagerTest, UnknownNameLogsItAndTheMusicGoesOn) {
    struct Case {
        Call call;
        std::string log;
    };
    const std::vector<Case> cases = {
        {[](AudioManager& a) { a.PlayBgm("nope"); }, "BGM名[nope]が見つかりません。"},
        {[](AudioManager& a) { a.PlayBgmCrossFade("nope"); }, "BGM名[nope]が見つかりません。"},
        {[](AudioManager& a) { a.PlaySe("nope", 1.0f); }, "SE名[nope]が見つかりません。"},
    };
    audio().PlayBgm("bgm1");
    for (const Case& c : cases) {
        logs.clear();
        world.backend.audio.clear();
        c.call(audio());
        world.frames(2, 0.1);
        EXPECT_EQ(logs, std::vector<std::string>{c.log});
        EXPECT_EQ(currentClip(), "bgm1");
        EXPECT_TRUE(audio().CurrentAudioSource->isPlaying());
        EXPECT_TRUE(world.backend.audio.empty());
    }
}

TEST_F(AudioManagerTest, StopBgmWithNothingPlayingDoesNothing) {
    audio().StopBgm();
    // Read before a frame runs, so even a fade that would end at once could not go unnoticed.
    EXPECT_FALSE(audio().fadeOutTask);
    EXPECT_EQ(world.engine.tasks().count(), 0u);
    world.frames(2, 0.1);
    EXPECT_TRUE(world.backend.audio.empty());
}

TEST_F(AudioManagerTest, PlayBgmTakesTheFirstVoiceAndCrossFadeTheOther) {
    struct Step {
        Call call;
        size_t voice;
    };
    // PlayBgm goes back to voice 0 even when voice 1 is the current one, as step 3 shows. Both
    // cross fades set out from voice 0 and therefore land on voice 1.
    const std::vector<Step> steps = {
        {[](AudioManager& a) { a.PlayBgm("bgm1"); }, 0},
        {[](AudioManager& a) { a.PlayBgm("bgm2"); }, 0},
        {[](AudioManager& a) { a.PlayBgmCrossFade("bgm3"); }, 1},
        {[](AudioManager& a) { a.PlayBgm("bgm1"); }, 0},
        {[](AudioManager& a) { a.PlayBgmCrossFade("bgm2"); }, 1},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].call(audio());
        EXPECT_EQ(audio().CurrentAudioSource, source(steps[i].voice)) << "step " << i;
        world.frames(1, 0.1);
    }
}

TEST_F(AudioManagerTest, PlayBgmStopsBothVoicesAndPlaysAtTargetVolume) {
    audio().TargetVolume = 0.6f;
    audio().PlayBgm("bgm1");
    audio().PlayBgmCrossFade("bgm2");
    // Puts the cross fade under way, so PlayBgm has two voices in use to silence and a volume to
    // set back to the target.
    world.frames(1, 0.1);
    audio().PlayBgm("bgm3");
    EXPECT_FALSE(source(1)->isPlaying());
    EXPECT_TRUE(source(0)->isPlaying());
    EXPECT_FLOAT_EQ(source(0)->volume(), 0.6f);
    EXPECT_EQ(world.backend.playing().size(), 1u);
    EXPECT_TRUE(source(0)->loop);
}

// Music and effects share one dictionary. SetUp writes no bgm1 among the effects, so a search in
// the effect folder alone would fail and log, and the size of 1 shows that no second entry is
// added.
TEST_F(AudioManagerTest, ClipsLoadedAsMusicAreFoundAsEffects) {
    audio().LoadBgm("bgm1");
    audio().PlaySe("bgm1", 0.5f);
    EXPECT_TRUE(logs.empty());
    ASSERT_EQ(world.backend.count(Kind::OneShot), 1u);
    const auto& shot = world.backend.audio.back();
    EXPECT_EQ(shot.clip, audio().AudioClipDict.at(0).second->id);
    EXPECT_FLOAT_EQ(shot.volume, 0.5f);
    EXPECT_EQ(audio().AudioClipDict.size(), 1u);
}

TEST_F(AudioManagerTest, TwoFadeOutsBothRunAndTheFirstToEndStopsTheMusic) {
    audio().TimeToFade = 1.0f;
    audio().PlayBgm("bgm1");
    AudioSource* music = audio().CurrentAudioSource;
    audio().StopBgm();
    // Copied, because the next StopBgm puts its own handle into this field without stopping the
    // first fade.
    const TaskHandle first = audio().fadeOutTask;
    world.frames(2, 0.25);
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    audio().StopBgm();
    const TaskHandle second = audio().fadeOutTask;
    ASSERT_NE(first, second);
    EXPECT_EQ(audio().CurrentAudioSource, music);

    // Now 1.25 s have passed since the first StopBgm but 0.75 s since the second. The first fade
    // clears fadeOutTask as it ends, although the field held the second's handle, so an empty
    // field does not prove that no fade is running.
    world.frames(3, 0.25);   // the first fade passes its end
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->clip, nullptr);
    EXPECT_FALSE(audio().fadeOutTask);
    EXPECT_FALSE(world.engine.tasks().isRunning(first));
    EXPECT_TRUE(world.engine.tasks().isRunning(second));

    world.frames(2, 0.25);
    EXPECT_FALSE(world.engine.tasks().isRunning(second));
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
}

TEST_F(AudioManagerTest, ImmediateStopLetsARunningFadeFinish) {
    audio().TimeToFade = 1.0f;
    audio().PlayBgm("bgm1");
    AudioSource* first = audio().CurrentAudioSource;
    audio().StopBgm();
    // Kept here because StopBgmImmediately empties the field while the task itself runs on.
    const TaskHandle fade = audio().fadeOutTask;
    audio().StopBgmImmediately();
    EXPECT_FALSE(audio().fadeOutTask);
    EXPECT_EQ(audio().CurrentAudioSource, nullptr);
    EXPECT_TRUE(world.engine.tasks().isRunning(fade));
    // 1.25 s, past the fade's 1 s; its end takes the clip off the voice although that is no longer
    // the current source.
    world.frames(5, 0.25);
    EXPECT_FALSE(world.engine.tasks().isRunning(fade));
    EXPECT_EQ(first->clip, nullptr);
}

TEST_F(AudioManagerTest, CrossFadeRampsTheNewTrackUpAndTheOldOneDown) {
    audio().TimeToFade = 1.0f;
    audio().TargetVolume = 0.8f;
    audio().PlayBgm("bgm1");
    audio().PlayBgmCrossFade("bgm2");
    AudioSource* in = source(1);
    AudioSource* out = source(0);
    EXPECT_TRUE(in->isPlaying());
    EXPECT_FLOAT_EQ(in->volume(), 0.0f);
    struct Expect {
        float in, out;
    };
    // Each frame is a quarter of the fade, so each volume moves by 0.8 / 4 = 0.2 and the two add
    // up to 0.8 throughout. On the fourth frame both have arrived, yet the fade-in task is still
    // there.
    for (Expect e : {Expect{0.2f, 0.6f}, Expect{0.4f, 0.4f}, Expect{0.6f, 0.2f}, Expect{0.8f, 0.0f}}) {
        world.frames(1, 0.25);
        EXPECT_FLOAT_EQ(in->volume(), e.in);
        EXPECT_FLOAT_EQ(out->volume(), e.out);
        EXPECT_TRUE(audio().fadeInTask);
    }
    // The frame after the volumes arrive is the one that ends the tasks, stops the old voice and
    // takes its clip.
    world.frames(1, 0.25);
    EXPECT_FLOAT_EQ(in->volume(), 0.8f);
    EXPECT_FALSE(audio().fadeInTask);
    EXPECT_FALSE(out->isPlaying());
    EXPECT_EQ(out->clip, nullptr);
    EXPECT_EQ(currentClip(), "bgm2");
}

TEST_F(AudioManagerTest, CrossFadeRatioDelaysTheNewTrack) {
    audio().TimeToFade = 1.0f;
    audio().CrossFadeRatio = 0.5f;
    audio().PlayBgm("bgm1");
    audio().PlayBgmCrossFade("bgm2");
    AudioSource* in = source(1);
    world.frames(1, 0.25);
    EXPECT_FALSE(in->isPlaying());
    world.frames(1, 0.25);
    EXPECT_TRUE(in->isPlaying());
    EXPECT_FLOAT_EQ(in->volume(), 0.0f);
    // The new track started at 0.5 s and is halfway up after another 0.5 s: the delay moves its
    // ramp back without shortening it.
    world.frames(2, 0.25);
    EXPECT_FLOAT_EQ(in->volume(), 0.5f);
}

// A listener that is disabled, or whose object is inactive, counts as none, so the manager puts
// one on its own object.
TEST_F(AudioManagerTest, AddsAListenerOnlyWhenNoneIsEnabled) {
    struct Case {
        const char* name;
        std::function<void(Engine&)> setup;
        bool added;
    };
    const std::vector<Case> cases = {
        {"none", [](Engine&) {}, true},
        {"enabled", [](Engine& e) { e.createObject("Camera")->addComponent<AudioListener>(); }, false},
        {"disabled", [](Engine& e) { e.createObject("Camera")->addComponent<AudioListener>()->enabled = false; }, true},
        {"hidden",
         [](Engine& e) {
             SceneObject* o = e.createObject("Camera");
             o->addComponent<AudioListener>();
             o->setActive(false);
         },
         true},
    };
    for (const Case& c : cases) {
        // While this newer world exists, Instance() answers for it and not for the fixture's
        // world, so each case gets a new manager.
        TestWorld fresh;
        c.setup(fresh.engine);
        AudioManager* manager = AudioManager::Instance();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(manager->object().getComponent<AudioListener>() != nullptr, c.added) << c.name;
    }
}

TEST_F(AudioManagerTest, OneInstanceThatSurvivesSceneSwitchesAndComesBack) {
    world.engine.scenes().registerScene("one", [](Engine& e) { e.createObject("Floor"); });
    world.engine.scenes().registerScene("two", [](Engine& e) { e.createObject("Floor"); });
    world.engine.loadSceneNow("one");
    // A manager added by hand must not be taken for the instance; the name checked below tells
    // them apart.
    world.engine.createObject("Other")->addComponent<AudioManager>();

    AudioManager* first = AudioManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().name, "AudioManager");
    EXPECT_TRUE(first->object().keepAcrossScenes);
    EXPECT_EQ(AudioManager::Instance(), first);
    // Serials are compared later instead of pointers, since a new object may get the address of a
    // destroyed one.
    const uint64_t serial = first->object().serial();

    SceneManager::load("two");
    // load() is followed by a frame before the switch is checked, unlike loadSceneNow() above.
    world.frames(1, 0.1);
    ASSERT_EQ(SceneManager::currentName(), "two");
    ASSERT_NE(AudioManager::Instance(), nullptr);
    EXPECT_EQ(AudioManager::Instance()->object().serial(), serial);

    // From here first must not be used again; the next Instance() has to build a complete manager,
    // with both music voices and the effect source.
    world.engine.destroy(&first->object());
    world.frames(1, 0.1);
    AudioManager* again = AudioManager::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->object().serial(), serial);
    EXPECT_EQ(again->object().name, "AudioManager");
    EXPECT_EQ(again->AudioSources.size(), 2u);
    EXPECT_NE(again->SeAudioSource, nullptr);
}

TEST_F(AudioManagerTest, DebugPanelButtonsDriveTheMusic) {
    struct Case {
        const char* name;
        bool debug;
        Vec2 click;
        std::function<void(AudioManager&)> check;
    };
    // The last case clicks the same spot as the first, so only DebugMode makes the difference. A
    // plain stop leaves a fade task behind, an immediate one leaves no current source.
    const std::vector<Case> cases = {
        {"play second row", true, {30, 130}, [](AudioManager& a) { EXPECT_EQ(a.CurrentAudioSource->clip->name, "bgm2"); }},
        {"stop", true, {100, 180}, [](AudioManager& a) { EXPECT_TRUE(a.fadeOutTask); }},
        {"stop immediately", true, {100, 205}, [](AudioManager& a) { EXPECT_EQ(a.CurrentAudioSource, nullptr); }},
        {"panel hidden", false, {30, 130}, [](AudioManager& a) { EXPECT_EQ(a.CurrentAudioSource->clip->name, "bgm1"); }},
    };
    for (const Case& c : cases) {
        TestWorld fresh;
        audio().DebugMode = c.debug;
        // Loaded in this order so that the second row is bgm2, while bgm1 is the track playing
        // before the click.
        for (const char* name : {"bgm1", "bgm2", "bgm3"}) audio().LoadBgm(name);
        audio().PlayBgm("bgm1");
        fresh.frames(1, 0.1);
        fresh.backend.click(c.click);
        fresh.frames(1, 0.1);
        SCOPED_TRACE(c.name);
        c.check(audio());
    }
}
}  // namespace
