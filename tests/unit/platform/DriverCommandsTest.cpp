/*
 * Runs the headless Driver inside the test process on short text scripts and checks the events it
 * reports. A test takes options(), changes them if needed, calls start() to launch the small scene
 * registered here, and then run() to execute a script. Results are read from the driver's kept
 * events, from the output lines the fixture collects, or from the global record that the scene's
 * components write to. start() has to come before run(), which uses the driver without checking
 * that there is one. The parameterised suites that launch a driver share the same fixture.
 */
#include "platform/headless/Driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputField.h"
#include "platform/DialogQueue.h"
#include "platform/Platform.h"
#include "platform/headless/FakeClock.h"
#include "support/CaseName.h"
#include "platform/headless/ScriptCommand.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// What the little test scene saw, reset before each test.
struct Seen {
    int updates = 0;
    // The count is at least 1 when compared, so -1 means the scene never quits by itself.
    int quitAtUpdate = -1;
    std::vector<bool> pauses;
    // Stays at -1 until the tap button is pressed, which lets a test prove that no tap got
    // through.
    Vec2 tapAt{-1, -1};
    bool tapReleased = false;
};
// Global because the scene is built by a plain function that has no access to the fixture.
Seen seen;

class Probe : public Behaviour<Probe> {
public:
    void update() override {
        // Counts first and compares after, so quitAtUpdate = 3 quits during the third update.
        if (++seen.updates == seen.quitAtUpdate) platform().quit();
    }
    void onApplicationPause(bool paused) override { seen.pauses.push_back(paused); }
};

SceneObject* uiBox(Engine& e, const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size) {
    SceneObject* o = e.createObject(name, parent);
    // Anchored at the top left, y up: a centre of (60, -60) is 60 pixels right of and below the corner.
    o->addComponent<RectTransform>()->setAnchored({0, 1}, centre, size);
    return o;
}

// Buttons in a row along the top of the screen, 100 pixels square.
void addButton(Engine& e, SceneObject* canvas, int slot, const std::string& command, std::function<void()> onClick,
               bool shown = true) {
    // Slot 0 is centred at x = 60 and slot 4 at x = 500, with gaps of 10 pixels between
    // neighbours.
    SceneObject* o = uiBox(e, command, canvas, {60.0f + 110.0f * float(slot), -60}, {100, 100});
    auto* b = o->addComponent<UiButton>();
    b->command = command;
    b->onClick = std::move(onClick);
    // A hidden button still exists in the scene, so pressing it gives a different error from a
    // name that no button has.
    o->setActive(shown);
}

// A stand-in for the game: a camera, a canvas with the cage's tap area under a row of buttons,
// a panel that can cover the first button, an input field and music.
void registerTestScenes(Engine& engine) {
    // The builder runs at launch and again on a restart, so whatever it does here happens once per
    // launch.
    engine.scenes().registerScene("boot", [](Engine& e) {
        e.createObject("camera")->addComponent<Camera>()->isMain = true;
        e.createObject("probe")->addComponent<Probe>();
        e.platform().settings->setString("name", "Ham");
        SceneObject* canvas = e.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
        // Created before the buttons, so that they lie over it: a tap at the food button's place
        // has to be refused as covered.
        SceneObject* tapArea = e.createObject("TapArea", canvas);
        tapArea->addComponent<RectTransform>();
        auto* tap = tapArea->addComponent<UiButton>();
        tap->command = "tap";
        // Copies the input state at the moment of the click, since the tests look at it only after
        // the script has ended.
        tap->onClick = [&e] {
            seen.tapAt = e.input().position;
            seen.tapReleased = e.input().releasedThisFrame;
        };
        // Adds one to a stored number, so the value in the settings counts the presses that got
        // through. It lives in the store and not in the scene, which lets a test see it survive a
        // restart.
        addButton(e, canvas, 0, "food", [&e] {
            SavedSettings& s = *e.platform().settings;
            s.setInt("food", s.getInt("food") + 1);
        });
        // Shares slot 1 with the ask button below; being inactive, it must not get in that
        // button's way.
        addButton(e, canvas, 1, "hidden", [] {}, false);
        // Two dialogs at once, as the game's greetings come.
        addButton(e, canvas, 1, "ask", [&e] {
            e.platform().dialogs->showChoice("Feed?", [&e](bool yes) { e.platform().settings->setInt("fed", yes ? 1 : 0); });
            e.platform().dialogs->showMessage("Thanks", [](bool) {});
        });
        SceneObject* music = e.createObject("music");
        // The chime and silence buttons keep this raw pointer, so the music object has to live as
        // long as they do.
        auto* source = music->addComponent<AudioSource>();
        source->clip = Resources::loadAudioClip("Audio/BGM/bgm1");
        source->loop = true;
        source->setVolume(0.3f);
        // Makes the music start with the scene, so each launch is expected to report a bgm.play
        // without any command.
        source->playOnAwake = true;
        addButton(e, canvas, 2, "chime", [source] { source->playOneShot(Resources::loadAudioClip("Audio/SE/chime"), 1.0f); });
        addButton(e, canvas, 3, "silence", [source] { source->stop(); });
        // A panel over the food button, shown by its own button, as the game's menu panel covers the screen's.
        SceneObject* cover = uiBox(e, "Cover", canvas, {60, -60}, {120, 120});
        // Blocks presses without being a button itself, so the refusal has to name the object,
        // Cover, instead of a command. Its 120 pixel square reaches 10 pixels past the food button
        // on each side and stays clear of slot 1, which begins at x = 120.
        cover->addComponent<UiImage>()->raycastTarget = true;
        cover->setActive(false);
        addButton(e, canvas, 4, "cover", [cover] { cover->setActive(true); });
        SceneObject* field = uiBox(e, "field", canvas, {270, -800}, {400, 60});
        field->addComponent<UiInputField>();
    });
}

class DriverCommandsTest : public ::testing::Test {
protected:
    // Clears the scene's record and lays out the asset files before any driver exists. The process
    // id and the test name in the path keep tests that run at the same time apart, and whatever an
    // earlier run left under that path is removed first.
    void SetUp() override {
        seen = Seen{};
        root = fs::temp_directory_path() /
               ("driver-test-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "assets/Audio/BGM");
        fs::create_directories(root / "assets/Audio/SE");
        // Four bytes will do, as the tests check only clip names, volumes and the order of sounds.
        std::ofstream(root / "assets/Audio/BGM/bgm1.wav") << "RIFF";
        std::ofstream(root / "assets/Audio/SE/chime.wav") << "RIFF";
    }
    void TearDown() override {
        // The driver was given directories under root, so it is destroyed before they are deleted.
        driver.reset();
        fs::remove_all(root);
    }

    // A fresh copy of the common settings for each call, so a test can change fps, now or tz
    // before start() without affecting another.
    DriverOptions options() const {
        DriverOptions o;
        o.dataDir = (root / "data").string();
        o.assetDir = (root / "assets").string();
        o.now = "2024-01-01T00:00:00Z";
        o.registerScenes = registerTestScenes;
        o.bootScene = "boot";
        // An ordered_json keeps members in the order they were added, which matters to the test
        // that compares the snapshot's text.
        o.snapshot = [](Engine&) { return nlohmann::ordered_json{{"scene", SceneManager::currentName()}}; };
        return o;
    }
    Driver& start(DriverOptions o) {
        // Each output line is also collected here, so tests can compare exact text and not only
        // parsed events. The callback holds this fixture, which outlives the driver.
        driver = std::make_unique<Driver>(std::move(o), [this](const std::string& line) { lines.push_back(line); });
        return *driver;
    }
    Driver& start() { return start(options()); }
    int run(const std::string& script) {
        std::istringstream in(script);
        return driver->run(in);
    }
    // Returns the kept events with this name, oldest first, so indexes into the result follow the
    // order in which things happened.
    std::vector<json> named(const std::string& name) const {
        std::vector<json> found;
        for (const json& e : driver->events())
            if (e["event"] == name) found.push_back(e);
        return found;
    }
    std::string clockNow() const { return FakeClock::formatIsoUtcMillis(driver->clock().nowUtcMicros()); }

    fs::path root;
    std::vector<std::string> lines;
    std::unique_ptr<Driver> driver;
};

TEST_F(DriverCommandsTest, EventsStartWithNameFrameAndClockInThatOrder) {
    start();
    ASSERT_TRUE(driver->ok());
    auto scene = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("scene") != std::string::npos; });
    ASSERT_NE(scene, lines.end());
    // Compares the raw line, because a parsed json object sorts its keys and would hide a change
    // in their order.
    EXPECT_EQ(*scene, R"({"event":"scene","frame":0,"clock":"2024-01-01T00:00:00.000Z","name":"boot"})");
    EXPECT_EQ(lines.size(), driver->events().size());
    EXPECT_EQ(seen.updates, 0) << "no frame runs at launch";
}

// A run that keeps no events writes its log lines by a shorter path: the lines must be the same.
TEST_F(DriverCommandsTest, StreamedLogLinesEqualKeptOnes) {
    // Covers what JSON has to escape (quotes, backslashes, control characters), what may pass
    // through (UTF-8 and slashes), and a three-byte character cut after its second byte, which is
    // not valid UTF-8.
    const std::vector<std::string> texts = {"SetPlayerAnimation:Dash", "", "a \"quote\" and a \\ backslash",
                                            "tab\tand\nnewline", std::string("control \x01 and \x7f"),
                                            "前回から3秒経過", "cut \xe5\x89 short", "slash / tilde ~"};
    auto logLines = [&](bool keep) {
        DriverOptions o = options();
        o.keepEvents = keep;
        lines.clear();
        start(o);
        EXPECT_TRUE(driver->ok());
        // Launching writes lines of its own, so only those after this point belong to the logged
        // texts.
        const size_t before = lines.size();
        for (const std::string& text : texts) Debug::log(text);
        std::vector<std::string> logged(lines.begin() + std::ptrdiff_t(before), lines.end());
        // start() builds the new driver before its assignment destroys the old one; without this
        // reset the second call would have two alive at once.
        driver.reset();
        return logged;
    };
    const std::vector<std::string> kept = logLines(true);
    // A text with a newline in it must still take one output line.
    ASSERT_EQ(kept.size(), texts.size());
    EXPECT_EQ(logLines(false), kept);
}

struct UnescapeCase {
    std::string written, meant;
};
class DriverUnescapeTest : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(DriverUnescapeTest, Unescapes) { EXPECT_EQ(ScriptCommand::unescapeText(GetParam().written), GetParam().meant); }

// Only \n, \r and a doubled backslash are translated; an unknown escape such as \t and a lone
// backslash at the end stay as written. Reading goes left to right: in three backslashes and an n,
// the first two give one backslash and the third joins the n to make a newline.
INSTANTIATE_TEST_SUITE_P(Texts, DriverUnescapeTest,
                         ::testing::Values(UnescapeCase{R"(a\nb)", "a\nb"}, UnescapeCase{R"(\r\n)", "\r\n"},
                                           UnescapeCase{R"(\\n)", R"(\n)"}, UnescapeCase{R"(\\\n)", "\\\n"},
                                           UnescapeCase{R"(tab\t)", R"(tab\t)"}, UnescapeCase{R"(end\)", R"(end\)"},
                                           UnescapeCase{"", ""}),
                         [](const auto& info) { return caseName(info.index, info.param.written); });

TEST_F(DriverCommandsTest, TypeGivesTheRestOfTheLineAfterOneSpaceUnescaped) {
    start();
    // The script has two lines. The first has two spaces after type: one separates, the other is
    // typed. The second types a single backslash, which is added to the text already in the field.
    ASSERT_EQ(run("type  two\\nlines\ntype \\\\"), 0);
    EXPECT_EQ(driver->engine().find<UiInputField>()->text, " two\nlines\\");
}

class DriverBadCommandTest : public DriverCommandsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DriverBadCommandTest, StopsWithStatusTwoAndAnErrorEvent) {
    start();
    // The extra frames command shows whether the script went on: if it did, the frame count would
    // be 1 and not 0.
    EXPECT_EQ(run(GetParam() + "\nframes 1\n"), 2);
    ASSERT_FALSE(driver->events().empty());
    EXPECT_EQ(driver->events().back()["event"], "error");
    EXPECT_TRUE(driver->events().back()["text"].is_string());
    EXPECT_EQ(driver->framesRun(), 0u) << "nothing runs after the first error";
}

// Ranges are checked on the resulting UTC instant: 23:59:59 on the last day of 9999 at -01:00 is
// already in the year 10000. A frames command that would pass the end of the range is refused
// before its first frame, since the count has to stay 0 there too.
INSTANTIATE_TEST_SUITE_P(Commands, DriverBadCommandTest,
                         ::testing::Values("bogus", "frames", "frames -1", "frames 1.5", "frames 1 2", "frames x",
                                           "wait", "wait -1", "wait x", "wait inf", "clock", "clock 5", "clock +",
                                           "clock +-1", "clock +nan", "clock set", "clock set 2024-01-01T00:00:00",
                                           "tz", "tz Mars/Olympus_Mons", "answer positive", "answer maybe",
                                           "button", "button nothing", "button hidden", "tap 1", "tap a b",
                                           "tap abc", "wait xyz", "print now", "background 1", "kind 1", "panel ok",
                                           "ad close", "screenshot", "screenshot shot.png",
                                           // Far more frames than a command may run, and clocks outside the years 1 to 9999.
                                           "frames 1000001", "wait 1e9", "clock +9e11", "clock -9e11",
                                           "clock set 0000-12-31T23:59:59Z", "clock set 9999-12-31T23:59:59-01:00",
                                           "clock set 9999-12-31T23:59:59Z\nclock +1",
                                           "clock set 9999-12-31T23:59:59Z\nframes 120",
                                           "clock set 0001-01-01T00:00:00Z\nclock -0.001"),
                         [](const auto& info) { return caseName(info.index, info.param); });

TEST_F(DriverCommandsTest, BlankLinesAndCommentsAreSkipped) {
    start();
    // Leading spaces are allowed before a comment sign. Had the comments been run, the first would
    // add 5 frames and the second would end the run with status 2.
    EXPECT_EQ(run("\n# frames 5\n   \n  # bogus\nframes 2\n"), 0);
    EXPECT_EQ(driver->framesRun(), 2u);
}

struct WaitCase {
    int fps;
    std::string seconds;
    uint64_t frames;
};
class DriverWaitTest : public DriverCommandsTest, public ::testing::WithParamInterface<WaitCase> {};

// A part of a frame counts as a whole one: 0.001 s at 60 fps is 0.06 frames and runs 1, and 0.7 s
// at 24 fps is 16.8 and runs 17. A whole product, such as 0.1 * 60 = 6, must not gain a frame
// through rounding.
TEST_P(DriverWaitTest, RunsCeilOfSecondsTimesFps) {
    DriverOptions o = options();
    o.fps = GetParam().fps;
    start(std::move(o));
    ASSERT_EQ(run("wait " + GetParam().seconds), 0);
    EXPECT_EQ(driver->framesRun(), GetParam().frames);
    // The scene has to be updated exactly once per frame.
    EXPECT_EQ(uint64_t(seen.updates), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Frames, DriverWaitTest,
                         ::testing::Values(WaitCase{60, "0.5", 30}, WaitCase{30, "1", 30}, WaitCase{60, "0.1", 6},
                                           WaitCase{60, "0", 0}, WaitCase{60, "0.001", 1}, WaitCase{50, "0.02", 1},
                                           WaitCase{60, "2.5", 150}, WaitCase{24, "0.7", 17}),
                         [](const auto& info) {
                             return caseName(info.index, std::to_string(info.param.fps) + "fps " + info.param.seconds + "s");
                         });

struct ClockCase {
    int fps;
    std::string script;
    std::string clock;
};
class DriverClockTest : public DriverCommandsTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(DriverClockTest, EventClockFollowsFramesAndClockCommands) {
    DriverOptions o = options();
    o.fps = GetParam().fps;
    start(std::move(o));
    // The added print makes the last event a snapshot, whose clock is the time after the whole
    // script.
    ASSERT_EQ(run(GetParam().script + "\nprint"), 0);
    EXPECT_EQ(driver->events().back()["clock"], GetParam().clock);
}

// Milliseconds are cut, not rounded: one frame at 60 fps is 16.67 ms and shows as .016. Time must
// come from the frame count and not from adding a rounded step: seven steps of 142857 microseconds
// would end at .999 instead of a full second. Fractions also have to survive a jump, so 1 frame, a
// day and 59 more frames land on a whole second.
INSTANTIATE_TEST_SUITE_P(
    Clock, DriverClockTest,
    ::testing::Values(ClockCase{60, "frames 1", "2024-01-01T00:00:00.016Z"},
                      ClockCase{60, "frames 60", "2024-01-01T00:00:01.000Z"},
                      ClockCase{60, "frames 216000", "2024-01-01T01:00:00.000Z"},   // no drift over an hour
                      ClockCase{7, "frames 7", "2024-01-01T00:00:01.000Z"},
                      ClockCase{60, "clock +1.5", "2024-01-01T00:00:01.500Z"},
                      ClockCase{60, "clock -0.25", "2023-12-31T23:59:59.750Z"},
                      ClockCase{60, "frames 1\nclock +86400\nframes 59", "2024-01-02T00:00:01.000Z"},
                      ClockCase{60, "clock set 2024-03-10T01:30:00-05:00", "2024-03-10T06:30:00.000Z"},
                      ClockCase{60, "clock set 2024-03-10T01:30:00-05:00\nframes 30", "2024-03-10T06:30:00.500Z"}),
    [](const auto& info) { return caseName(info.index, info.param.script); });

TEST_F(DriverCommandsTest, TzMovesTheZoneButNotTheInstant) {
    start();
    ASSERT_EQ(run("tz Asia/Tokyo\nprint"), 0);
    EXPECT_EQ(driver->events().back()["clock"], "2024-01-01T00:00:00.000Z");
    EXPECT_EQ(driver->clock().utcOffsetSecondsNow(), 9 * 3600);
}

struct LaunchCase {
    std::string now, tz;
};
class DriverLaunchErrorTest : public DriverCommandsTest, public ::testing::WithParamInterface<LaunchCase> {};

// A failed launch leaves a driver that can still be called: it has reported an error, loaded no
// scene, and answers any script here with status 2.
TEST_P(DriverLaunchErrorTest, BadOptionIsAnErrorEventAndNothingRuns) {
    DriverOptions o = options();
    o.now = GetParam().now;
    o.tz = GetParam().tz;
    start(std::move(o));
    EXPECT_FALSE(driver->ok());
    ASSERT_FALSE(named("error").empty());
    EXPECT_TRUE(named("scene").empty());
    EXPECT_EQ(run("frames 1"), 2);
}

// The second time has no zone designator, and the last one is in year 0, before the first year
// allowed.
INSTANTIATE_TEST_SUITE_P(Options, DriverLaunchErrorTest,
                         ::testing::Values(LaunchCase{"yesterday", "UTC"}, LaunchCase{"2024-01-01T00:00:00", "UTC"},
                                           LaunchCase{"2024-01-01T00:00:00Z", "Nowhere/Land"},
                                           LaunchCase{"0000-06-01T00:00:00Z", "UTC"}),
                         [](const auto& info) { return caseName(info.index, info.param.now + " " + info.param.tz); });

TEST_F(DriverCommandsTest, TheLastInstantsOfTheDateRangeAreStillAccepted) {
    start();
    // Sixty frames at the default 60 fps take the clock from 23:59:58 to 23:59:59, still inside
    // the range.
    ASSERT_EQ(run("clock set 9999-12-31T23:59:58Z\nframes 60\nclock set 0001-01-01T00:00:00Z\nprint"), 0);
    EXPECT_EQ(driver->events().back()["clock"], "0001-01-01T00:00:00.000Z");
}

TEST_F(DriverCommandsTest, ButtonPressesTheShownButtonWithThatCommand) {
    start();
    ASSERT_EQ(run("button food\nbutton food\nprint"), 0);
    EXPECT_EQ(driver->events().back()["settings"]["food"], 2);
}

TEST_F(DriverCommandsTest, DialogsAreReportedAnsweredAndListedInTheSnapshot) {
    start();
    // Has to come before the dialogs open, since a dialog keeps the labels it opened with.
    driver->dialogs().setLabels("Yes", "No", "Close");
    // The ask button opens choice 1 and message 2. The answer goes to the older one, the choice,
    // so it stores fed = 0 and leaves only 2 open in the second snapshot.
    ASSERT_EQ(run("button ask\nprint\nanswer negative\nprint"), 0);
    std::vector<json> opened = named("dialog");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]["id"], 1);
    EXPECT_EQ(opened[0]["kind"], "choice");
    EXPECT_TRUE(opened[0]["title"].is_null());
    EXPECT_EQ(opened[0]["message"], "Feed?");
    EXPECT_EQ(opened[0]["labels"], json::array({"Yes", "No", "Close"}));
    EXPECT_EQ(opened[1]["kind"], "message");
    std::vector<json> answers = named("dialog.answer");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]["id"], 1);
    EXPECT_EQ(answers[0]["answer"], "negative");
    std::vector<json> snapshots = named("snapshot");
    EXPECT_EQ(snapshots[0]["dialogs_open"], json::array({1, 2}));
    EXPECT_EQ(snapshots[1]["dialogs_open"], json::array({2}));
    EXPECT_EQ(snapshots[1]["settings"]["fed"], 0);
}

TEST_F(DriverCommandsTest, SnapshotAddsOpenDialogsAndEveryStoredKeyAfterTheGamesMembers) {
    start();
    ASSERT_EQ(run("button food\nprint"), 0);
    const std::string& line = lines.back();
    // Searches the text and not the parsed object, to pin the order of the members; the two
    // closing braces show that settings comes last.
    EXPECT_NE(line.find(R"("scene":"boot","dialogs_open":[],"settings":{"food":1,"name":"Ham"}})"), std::string::npos)
        << line;
}

TEST_F(DriverCommandsTest, TapPressesTheTapButtonAtTheScreenPointOfTheWorldPosition) {
    start();
    ASSERT_EQ(run("tap 1 2"), 0);
    // 960 pixels show 10 world units: 96 pixels a unit from the screen's centre (270, 480).
    EXPECT_FLOAT_EQ(seen.tapAt.x, 366);
    // World y points up and screen y down, so 2 units up from the centre is 480 - 2 * 96 = 288.
    EXPECT_FLOAT_EQ(seen.tapAt.y, 288);
    // The button fires in the frame in which the pointer is released, not when it goes down.
    EXPECT_TRUE(seen.tapReleased);
}

// A press a player could not make is refused with the reason, and nothing is pressed.
struct RefusedCase {
    std::string script;
    std::string error;
};
class DriverRefusedPressTest : public DriverCommandsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(DriverRefusedPressTest, IsAnErrorNamingWhy) {
    start();
    EXPECT_EQ(run(GetParam().script), 2);
    ASSERT_FALSE(named("error").empty());
    EXPECT_EQ(named("error").back()["text"], GetParam().error);
    // The snapshot has no food key until the button is first pressed, so a missing key counts as
    // 0.
    EXPECT_EQ(driver->snapshot()["settings"].value("food", 0), 0);
    EXPECT_EQ(seen.tapAt.x, -1) << "the cage was not tapped";
}

// In the covered tap, -2.1875 * 96 = -210 and 4.375 * 96 = 420, which leads from the centre (270,
// 480) to the pixel (60, 60). In the last case 6 * 96 = 576 is more than the 480 pixels above the
// centre. Coordinates appear in the message with six decimals, however they were written.
INSTANTIATE_TEST_SUITE_P(
    Presses, DriverRefusedPressTest,
    ::testing::Values(RefusedCase{"button ask\nbutton food", "button food is covered by a dialog"},
                      RefusedCase{"button ask\ntap 0 0", "tap 0.000000 0.000000 is covered by a dialog"},
                      RefusedCase{"button cover\nbutton food", "button food is covered by Cover"},
                      RefusedCase{"button hidden", "button hidden is hidden"},
                      RefusedCase{"button nothing", "no button nothing"},
                      // The food button's centre: 60 pixels in from the top left corner.
                      RefusedCase{"tap -2.1875 4.375", "tap -2.187500 4.375000 is covered by button food"},
                      RefusedCase{"tap 0 6", "tap 0.000000 6.000000 is off the screen"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(DriverCommandsTest, AnsweringTheDialogLetsThePressThrough) {
    start();
    // Two answers are needed because ask opens two dialogs, and either one left open would still
    // cover the food button.
    ASSERT_EQ(run("button ask\nanswer positive\nanswer close\nbutton food\nprint"), 0);
    EXPECT_EQ(driver->events().back()["settings"]["food"], 1);
    EXPECT_EQ(driver->events().back()["settings"]["fed"], 1);
}

// How fast print is with many keys is measured in bench/; here, that none is lost or changed.
TEST_F(DriverCommandsTest, PrintListsEveryKeyOfALargeStore) {
    start();
    SavedSettings& store = *driver->platform().settings;
    constexpr int kKeys = 5000;
    // Writes to the store directly, so the only command in the script is the print being checked.
    for (int i = 0; i < kKeys; ++i) store.setInt("k" + std::to_string(i), i);
    ASSERT_EQ(run("print"), 0);
    const json& settings = driver->events().back()["settings"];
    ASSERT_EQ(settings.size(), size_t(kKeys) + 1);   // with the name the scene stores
    EXPECT_EQ(settings["k4999"], 4999);
    EXPECT_EQ(settings["name"], "Ham");
}

TEST_F(DriverCommandsTest, BackgroundAndForegroundReachThePauseHook) {
    start();
    ASSERT_EQ(run("frames 1\nbackground\nforeground"), 0);
    // Comparing the whole list also proves that launching and running a frame call the hook with
    // nothing.
    EXPECT_EQ(seen.pauses, (std::vector<bool>{true, false}));
}

TEST_F(DriverCommandsTest, QuitFromTheGameEndsTheRunAfterThatFrame) {
    // Set after SetUp has cleared the record and before the scene starts to update.
    seen.quitAtUpdate = 3;
    start();
    EXPECT_EQ(run("frames 10\nframes 5"), 0);
    EXPECT_TRUE(driver->quitRequested());
    // The frame that asks to quit is still counted; the other 7 and the next command are dropped,
    // and the run ends with status 0.
    EXPECT_EQ(driver->framesRun(), 3u);
    EXPECT_EQ(named("quit").size(), 1u);
    EXPECT_EQ(driver->events().back()["event"], "quit");
}

TEST_F(DriverCommandsTest, QuitCommandEndsTheScript) {
    start();
    // Lines after quit are not even checked, or bogus would turn the status into 2.
    EXPECT_EQ(run("quit\nframes 1\nbogus"), 0);
    EXPECT_EQ(driver->framesRun(), 0u);
    EXPECT_EQ(named("quit").size(), 1u);
}

TEST_F(DriverCommandsTest, RestartRelaunchesWithTheSameStoreClockAndFrameCount) {
    start();
    // The restart comes while both dialogs of the first ask are open. Frames go on counting over
    // it, 5 + 5 = 10, and 10 frames at 60 fps are 166.67 ms, shown as .166.
    ASSERT_EQ(run("frames 5\nbutton food\nbutton ask\nrestart\nframes 5\nbutton ask\nprint"), 0);
    EXPECT_EQ(driver->framesRun(), 10u);
    EXPECT_EQ(named("scene").size(), 2u);
    json last = driver->events().back();
    EXPECT_EQ(last["frame"], 10);
    EXPECT_EQ(last["clock"], "2024-01-01T00:00:00.166Z");
    EXPECT_EQ(last["settings"]["food"], 1);
    EXPECT_EQ(last["dialogs_open"], json::array({1, 2})) << "the old dialogs died with the process; ids start again";
}

TEST_F(DriverCommandsTest, SoundsAreReportedByClipName) {
    start();
    ASSERT_EQ(run("button chime\nbutton silence\nrestart"), 0);
    std::vector<json> sounds = named("sound");
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds[0]["kind"], "bgm.play");
    EXPECT_EQ(sounds[0]["name"], "bgm1");
    // The scene sets 0.3f, which as a double is not exactly 0.3, so this equality needs the driver
    // to report a rounded volume.
    EXPECT_EQ(sounds[0]["volume"], 0.3);
    EXPECT_EQ(sounds[1]["kind"], "se");
    EXPECT_EQ(sounds[1]["name"], "chime");
    // A one-shot's volume is its own scale times that of its source: 1.0 * 0.3.
    EXPECT_EQ(sounds[1]["volume"], 0.3);
    EXPECT_EQ(sounds[2]["kind"], "bgm.stop");
    EXPECT_EQ(sounds[3]["kind"], "bgm.play") << "after the restart";
}

TEST_F(DriverCommandsTest, MusicStillPlayingIsNotReportedStoppedByARestart) {
    start();
    ASSERT_EQ(run("restart"), 0);
    std::vector<json> sounds = named("sound");
    // One play for each launch and no bgm.stop between them: tearing down the old scene must not
    // look like the game stopping its music.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0]["kind"], "bgm.play");
    EXPECT_EQ(sounds[1]["kind"], "bgm.play");
}
}  // namespace
