/*
 * Presses the buttons of the in-game menu by script and checks the resulting labels, stored keys,
 * music events, dialogs and opened addresses. Most tests open the menu on a settled first launch,
 * note a snapshot or the length of the sound log, press, and compare. Tests of stored values write
 * them into the running game's settings and restart, because the start is what reads them back.
 * The last test makes the same presses while the state is not NORMAL and expects nothing to
 * change.
 */
#include <optional>

#include "core/DateStamp.h"
#include "core/Define.h"
#include "platform/Platform.h"
#include "platform/headless/FakeClock.h"
#include "scenario/ScenarioFixture.h"

namespace {
using nlohmann::json;

// Music starts and stops as the driver reports them, in order: "play:bgm2", "stop".
std::vector<std::string> musicEvents(const std::vector<json>& sounds) {
    // Other kinds of sound event are dropped and the order is kept, so a change of track reads as
    // "stop" followed by "play:" and the new name.
    std::vector<std::string> out;
    for (const auto& e : sounds) {
        if (e["kind"] == "bgm.play") out.push_back("play:" + e["name"].get<std::string>());
        if (e["kind"] == "bgm.stop") out.push_back("stop");
    }
    return out;
}

// Gives the track's name, or JSON null when no music plays, which is why silence is checked
// against nullptr.
json playing(const json& snapshot) { return snapshot["music"]["playing"]; }

// The stored keys without the last-seen date, which the growth update stamps as the game runs.
json keptSettings(const json& snapshot) {
    json s = snapshot["settings"];
    s.erase("lastSaveDate");
    return s;
}
}  // namespace

// Shared steps for the menu tests. A test calls openMenu or settledFirstLaunch first, since the
// other helpers work on a driver that is already running.
class MenuScenario : public ScenarioTest {
protected:
    // A settled first launch with the menu open.
    void openMenu(const std::string& lang = "en") {
        settledFirstLaunch(lang);
        run("button menu\nframes 20");
        ASSERT_TRUE(snap()["shown"]["menu"]);
    }
    // Writes stored values as another build (or a damaged store) would have left them, then starts again.
    void restartWith(const std::vector<std::pair<std::string, int>>& ints) {
        // The values go straight into the live settings, behind the game's back, so they count
        // only after the restart. Dialogs raised by that start are then answered, to leave the
        // game ready for presses.
        for (const auto& [key, value] : ints) driver->platform().settings->setInt(key, value);
        run("restart\nframes 3");
        answerAll();
    }
    // Takes a position in the sound log, noted earlier as its size, and returns the music events
    // logged after it. The clamp keeps the iterator inside the list if the log has been cleared
    // since: with from at 5 and 3 events left, the result is empty.
    std::vector<std::string> musicSince(size_t from) {
        auto all = events("sound");
        return musicEvents(std::vector<json>(all.begin() + long(std::min(from, all.size())), all.end()));
    }
};

TEST_F(MenuScenario, ANewInstallPlaysTheFirstTrackWithSoundOn) {
    settledFirstLaunch();
    auto s = snap();
    EXPECT_EQ(playing(s), "bgm1");
    EXPECT_EQ(s["music"]["volume"], 1.0);
    EXPECT_FALSE(s["muted"]);
    // The label reads OFF while sound plays, because it shows the state of the mute switch and not
    // of the sound.
    EXPECT_EQ(s["texts"]["sound"], "Sound OFF");
    EXPECT_EQ(s["texts"]["bgm"], "BGM:1");
    EXPECT_EQ(musicEvents(events("sound")), std::vector<std::string>{"play:bgm1"});
}

TEST_F(MenuScenario, SoundMutesAndStopsTheMusicThenUnmutesWithoutRestartingIt) {
    openMenu();
    // Marks the end of the log, so that the launch's own "play:bgm1" stays out of the comparisons
    // below.
    size_t before = events("sound").size();
    run("button sound\nframes 1");
    auto s = snap();
    EXPECT_TRUE(s["muted"]);
    EXPECT_EQ(playing(s), nullptr);
    EXPECT_EQ(s["texts"]["sound"], "Sound ON") << "the label names the mute switch, which is now on";
    EXPECT_EQ(s["settings"]["CONFIG_SAVE_KEYSOUND"], 1);
    EXPECT_EQ(musicSince(before), std::vector<std::string>{"stop"});

    // Muted, effects are silent too.
    run("button menu_close\nwait 0.5\nbutton food\nwait 12");
    EXPECT_TRUE(sounds().empty());
    // Shows that the pellet really was eaten; otherwise the empty sound list could just mean that
    // nothing had happened.
    EXPECT_EQ(snap()["texts"]["food"], "80%") << "the pellet was dropped and eaten";

    run("button menu\nframes 20\nbutton sound\nwait 1");
    s = snap();
    EXPECT_FALSE(s["muted"]);
    EXPECT_EQ(playing(s), nullptr) << "music comes back only with the bgm button or the next start";
    EXPECT_EQ(s["texts"]["sound"], "Sound OFF");
    EXPECT_EQ(s["settings"]["CONFIG_SAVE_KEYSOUND"], 0);
    // Still the single stop from muting: the unmute added no play event.
    EXPECT_EQ(musicSince(before), std::vector<std::string>{"stop"});
}

TEST_F(MenuScenario, AStoredSoundValueOtherThanZeroOrOnePlaysAndTogglesToMuted) {
    settledFirstLaunch();
    // 2 is neither of the values the button writes. It counts as unmuted, and the first press
    // stores 1, so the odd value is gone after one toggle.
    restartWith({{"CONFIG_SAVE_KEYSOUND", 2}});
    auto s = snap();
    EXPECT_FALSE(s["muted"]);
    EXPECT_EQ(playing(s), "bgm1");
    EXPECT_EQ(s["texts"]["sound"], "Sound OFF");
    run("button menu\nframes 20\nbutton sound\nframes 1");
    s = snap();
    EXPECT_EQ(s["settings"]["CONFIG_SAVE_KEYSOUND"], 1);
    EXPECT_TRUE(s["muted"]);
    EXPECT_EQ(playing(s), nullptr);
}

TEST_F(MenuScenario, MutedStaysMutedAcrossARestartAndNoMusicStarts) {
    openMenu("ja");
    EXPECT_EQ(snap()["texts"]["sound"], "サウンド OFF");
    run("button sound\nframes 1");
    EXPECT_EQ(snap()["texts"]["sound"], "サウンド ON");
    run("restart\nframes 3");
    answerAll();
    auto s = snap();
    EXPECT_TRUE(s["muted"]);
    EXPECT_EQ(playing(s), nullptr);
    EXPECT_EQ(s["texts"]["sound"], "サウンド ON");
}

TEST_F(MenuScenario, MusicStepsThroughEveryTrackAndOff) {
    openMenu();
    size_t before = events("sound").size();
    // Each row is the label and the track expected after one more press, with nullopt where the
    // rotation is off.
    const std::vector<std::pair<const char*, std::optional<const char*>>> steps{
        {"BGM:2", "bgm2"}, {"BGM:3", "bgm3"}, {"BGM:OFF", std::nullopt}, {"BGM:1", "bgm1"}, {"BGM:2", "bgm2"}};
    int position = 0;
    for (const auto& [label, track] : steps) {
        run("button bgm\nframes 1");
        // Mirrors the stored index: 0 to 2 are the three tracks and 3 is off. From the initial 0,
        // the five presses give 1, 2, 3, 0, 1.
        position = (position + 1) % 4;
        auto s = snap();
        EXPECT_EQ(s["texts"]["bgm"], label);
        EXPECT_EQ(s["settings"]["CURRENT_BGM_INDEX_SAVE_KEY"], position);
        if (track) EXPECT_EQ(playing(s), *track) << label;
        else EXPECT_EQ(playing(s), nullptr) << label;
    }
    // Five presses give eight events, not ten: stepping to off only stops, and stepping from off
    // only plays, as there is nothing to stop.
    EXPECT_EQ(musicSince(before),
              (std::vector<std::string>{"stop", "play:bgm2", "stop", "play:bgm3", "stop", "play:bgm1", "stop", "play:bgm2"}));
}

TEST_F(MenuScenario, MutedTheRotationStillStepsAndTheStoredTrackPlaysAtTheNextStart) {
    openMenu();
    // The press while muted moves the stored index from 0 to 1 and leaves the music silent, so
    // index and sound part ways until the restart further down.
    run("button sound\nbutton bgm\nframes 1");
    auto s = snap();
    EXPECT_EQ(s["texts"]["bgm"], "BGM:2");
    EXPECT_EQ(s["settings"]["CURRENT_BGM_INDEX_SAVE_KEY"], 1);
    EXPECT_EQ(playing(s), nullptr);
    run("button sound\nframes 1");
    EXPECT_EQ(playing(snap()), nullptr) << "unmuting starts nothing";

    // The next start plays the stored position...
    run("restart\nframes 3");
    answerAll();
    EXPECT_EQ(playing(snap()), "bgm2");
    // ...while a press first moves on from it.
    run("button menu\nframes 20\nbutton bgm\nframes 1");
    EXPECT_EQ(playing(snap()), "bgm3");
    EXPECT_EQ(snap()["texts"]["bgm"], "BGM:3");
}

TEST_F(MenuScenario, UnmutedByThePressOfBgmTheNextTrackPlays) {
    openMenu();
    // Muting stops bgm1 and unmuting leaves silence, yet the press still steps on from index 0 to
    // 1. It therefore plays bgm2 and does not bring bgm1 back.
    run("button sound\nbutton sound\nbutton bgm\nframes 1");
    EXPECT_EQ(playing(snap()), "bgm2");
}

TEST_F(MenuScenario, AStoredPositionOutsideTheListIsOffAndStepsToTheFirstTrack) {
    // 3 is the rotation's own off position; the others lie outside it. A bare (stored + 1) % 4
    // would give 0 for 3, 7 and -1, but would overflow for 2147483647 and give -3 for the lowest
    // int. That one is written as a subtraction because 2147483648 does not fit an int literal.
    for (int stored : {3, 7, 2147483647, -1, -2147483647 - 1}) {
        SCOPED_TRACE(stored);
        // Gives each value a fresh game within one test. TearDown comes first because googletest
        // has already run SetUp, and the last SetUp here is matched by googletest's own TearDown.
        TearDown();
        SetUp();
        settledFirstLaunch();
        restartWith({{"CURRENT_BGM_INDEX_SAVE_KEY", stored}});
        auto s = snap();
        EXPECT_EQ(s["texts"]["bgm"], "BGM:OFF");
        EXPECT_EQ(playing(s), nullptr);
        run("button menu\nframes 20\nbutton bgm\nframes 1");
        s = snap();
        EXPECT_EQ(s["texts"]["bgm"], "BGM:1");
        EXPECT_EQ(s["settings"]["CURRENT_BGM_INDEX_SAVE_KEY"], 0);
        EXPECT_EQ(playing(s), "bgm1");
    }
}

// One question in one language: the button that asks it, and the exact message and answer labels
// expected. The name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct QuestionCase {
    const char* name;
    const char* lang;
    const char* command;
    const char* message;
    std::vector<std::string> labels;
};

// googletest finds this overload through the argument's type, so it must stay in the namespace of
// QuestionCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }

class MenuQuestionTest : public MenuScenario, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(MenuQuestionTest, AskedWithoutATitleAndRefusedChangesNothing) {
    const QuestionCase& c = GetParam();
    for (const char* refusal : {"negative", "close"}) {
        SCOPED_TRACE(refusal);
        TearDown();
        SetUp();
        openMenu(c.lang);
        auto before = snap();
        // Clears the launch's events, so that exactly one dialog can be demanded and any quit or
        // scene event must come from the refusal.
        driver->clearEvents();
        run(std::string("button ") + c.command + "\nframes 1");
        auto dialogs = events("dialog");
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(dialogs[0]["kind"], "choice");
        EXPECT_EQ(dialogs[0]["title"], nullptr);
        EXPECT_EQ(dialogs[0]["message"], c.message);
        EXPECT_EQ(dialogs[0]["labels"], json(c.labels));
        EXPECT_EQ(snap()["state"], "NORMAL") << "the question leaves the state alone";
        // The wait gives a quit or a reload that was wrongly set going time to show up before the
        // checks.
        run(std::string("answer ") + refusal + "\nwait 1");
        auto after = snap();
        EXPECT_EQ(after["state"], "NORMAL");
        EXPECT_EQ(keptSettings(after), keptSettings(before));
        EXPECT_TRUE(events("quit").empty());
        EXPECT_TRUE(events("scene").empty());
        EXPECT_FALSE(driver->quitRequested());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Questions, MenuQuestionTest,
    ::testing::Values(
        QuestionCase{"ResetEn", "en", "reset", "Are you really sure you want to delete current Hamster and keep new one?",
                     {"OK", "Cancel", "Close"}},
        QuestionCase{"ResetJa", "ja", "reset",
                     "現在のハムスターとお別れして新しいハムスターを育てます。本当によろしいですか？",
                     {"OK", "キャンセル", "閉じる"}},
        QuestionCase{"QuitEn", "en", "quit", "Quit Application?", {"OK", "Cancel", "Close"}},
        QuestionCase{"QuitJa", "ja", "quit", "アプリケーションを終了しますか？", {"OK", "キャンセル", "閉じる"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuScenario, ResetAcceptedStartsANewPetWithTheGreeting) {
    openMenu();
    // A named, older pet, so that the reset has something to clear.
    driver->platform().settings->setString("playerName", "Mochi");
    // 200000 seconds are more than two days, so the pet would be past day 1 without the reset.
    // That makes "Day 1" and 3.000000cm below proof that the birth date moved.
    run("clock +200000\nbutton reset\nanswer positive\nframes 3");
    EXPECT_EQ(events("scene").back()["name"], "default");
    auto dialogs = events("dialog");
    EXPECT_EQ(dialogs.back()["title"], "Grow your Hamster!");
    auto s = snap();
    EXPECT_EQ(s["settings"]["playerName"], "Hamster");
    EXPECT_EQ(s["settings"]["playerType"], 1);
    EXPECT_EQ(s["texts"]["day"], "Day 1");
    EXPECT_EQ(s["texts"]["size"], "3.000000cm");
    EXPECT_FALSE(s["shown"]["menu"]);
    EXPECT_EQ(playing(s), "bgm1") << "the music goes on across the reload";
}

TEST_F(MenuScenario, QuitAcceptedQuits) {
    openMenu("ja");
    run("button quit\nanswer positive");
    EXPECT_TRUE(driver->quitRequested());
    EXPECT_EQ(events("quit").size(), 1u);
}

TEST_F(MenuScenario, TheLinksOpenTheStoreThePolicyAndTheOtherApps) {
    // Set before openMenu, which launches the game; the expected address of the other apps is
    // built on this base.
    server = "http://127.0.0.1:9/";
    openMenu();
    run("button review\nbutton policy\nbutton other_apps\nframes 1");
    std::vector<std::string> urls;
    for (const auto& e : events("open_url")) urls.push_back(e["url"]);
    EXPECT_EQ(urls, (std::vector<std::string>{Define::AN_STORE_URL, Define::POLICY_URL,
                                              "http://127.0.0.1:9/redirect_otherapps?appid=hamster&osname=android&version=2.1"}));
    EXPECT_TRUE(snap()["shown"]["menu"]) << "the menu stays open behind the browser";
    EXPECT_EQ(snap()["state"], "NORMAL");
}

TEST_F(MenuScenario, OptionDoesNothing) {
    openMenu();
    auto before = snap();
    driver->clearEvents();
    // Thirty frames leave time for a late dialog or a closing menu to appear.
    run("button option\nframes 30");
    auto s = snap();
    EXPECT_TRUE(s["shown"]["menu"]);
    EXPECT_EQ(s["state"], "NORMAL");
    EXPECT_EQ(keptSettings(s), keptSettings(before));
    EXPECT_TRUE(events("dialog").empty());
    EXPECT_TRUE(events("open_url").empty());
}

TEST_F(MenuScenario, NameClosesTheMenu) {
    openMenu();
    run("button name\nwait 0.3");
    EXPECT_FALSE(snap()["shown"]["menu"]);
    EXPECT_EQ(snap()["state"], "NORMAL");
}

namespace {
// Stored values that make the pet a year old and well fed, so the cage-upgrade button shows.
void makeAYearOld(Driver& d) {
    // Only hunger and water are set here; the age comes from the caller moving the clock. Call it
    // after that move, so that the stamps carry the new time, and before a restart, so that the
    // game loads them. Otherwise a year without food or fresh water would count against the pet.
    SavedSettings& s = *d.platform().settings;
    const std::string now = DateStamp::now(d.clock());
    s.setString("lastHungryParamUpdateDate", now);
    s.setString("lastWaterChangeDate", now);
    s.setInt("hungryParam", 100);
}
}  // namespace

// Each press below is made where a player could make it and must change nothing.
TEST_F(MenuScenario, EveryButtonIsIgnoredOutsideNormal) {
    settledFirstLaunch();
    run("clock +31622400");   // 366 days
    makeAYearOld(*driver);
    run("restart\nframes 3");
    answerAll();
    ASSERT_EQ(snap()["state"], "NORMAL");
    // The pool button has to be on screen, or pressing it below would prove nothing about the
    // state check.
    ASSERT_TRUE(snap()["shown"]["pool"]);

    // The screen's buttons during a water change, which holds the state at WAITING.
    run("button water\nframes 1");
    ASSERT_EQ(snap()["state"], "WAITING");
    auto before = snap();
    driver->clearEvents();
    // No time passes by command between the presses, so all six meet the same water change; the
    // single frame afterwards lets any wrong effect reach the snapshot.
    for (const char* b : {"food", "water", "picture", "pool", "menu", "watch"}) run(std::string("button ") + b);
    run("frames 1");
    auto s = snap();
    EXPECT_EQ(s["state"], "WAITING");
    EXPECT_TRUE(s["pellets"].empty());
    EXPECT_FALSE(s["shown"]["menu"]);
    EXPECT_TRUE(s["shown"]["buttons"]) << "watch mode was not entered";
    EXPECT_EQ(keptSettings(s), keptSettings(before));
    EXPECT_TRUE(events("dialog").empty());
    run("wait 3");
    answerAll();
    ASSERT_EQ(snap()["state"], "NORMAL");

    // The menu's buttons in the frame of a return from the background, before its start check runs.
    run("button menu\nframes 20\nbackground\nforeground");
    // RESUME lasts only until the next frame runs the start check. A frames or wait command before
    // the presses below would bring NORMAL back, and the buttons would work.
    ASSERT_EQ(snap()["state"], "RESUME");
    before = snap();
    driver->clearEvents();
    for (const char* b : {"sound", "bgm", "name", "kind", "reset", "quit", "review", "policy", "other_apps", "option",
                          "menu_close"})
        run(std::string("button ") + b);
    s = snap();
    EXPECT_EQ(s["texts"]["sound"], before["texts"]["sound"]);
    EXPECT_EQ(s["texts"]["bgm"], before["texts"]["bgm"]);
    EXPECT_EQ(s["muted"], false);
    EXPECT_EQ(playing(s), playing(before));
    EXPECT_EQ(keptSettings(s), keptSettings(before));
    EXPECT_TRUE(events("dialog").empty());
    EXPECT_TRUE(events("open_url").empty());
    EXPECT_FALSE(driver->quitRequested());
    // Lets the state return to NORMAL and gives a menu that had begun to close the time to vanish.
    run("wait 0.5");
    EXPECT_TRUE(snap()["shown"]["menu"]) << "menu_close was ignored too";
    EXPECT_EQ(snap()["state"], "NORMAL");

    // Watch mode's end in the frame of a return.
    run("button menu_close\nwait 0.5\nbutton watch\nbackground\nforeground\nbutton watch_end\nframes 1");
    s = snap();
    EXPECT_TRUE(s["shown"]["watch_end"]);
    EXPECT_FALSE(s["shown"]["buttons"]);
    // The same press one frame later does end watch mode, so it was the state that held back the
    // first one.
    run("button watch_end\nframes 1");
    EXPECT_TRUE(snap()["shown"]["buttons"]);
}
