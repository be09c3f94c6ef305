/*
 * Checks the order in which scenes load after a launch, and that a silent or hostile server
 * neither stops the game nor changes its data. The scene tests launch, restart and compare the
 * names in the recorded scene events. The online tests start a fake server, store its address in
 * the fixture before launching, and then look at requests, dialogs, settings and logs.
 */
#include "scenario/OnlineFixture.h"
#include "support/FakeHttpServer.h"

namespace {
// Keeps load order and repeats, so a scene loaded twice would show up in the comparison.
std::vector<std::string> scenes(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e["name"]);
    return out;
}

TEST_F(ScenarioTest, AFirstLaunchPassesThePushSceneAndTheNextGoesStraightToTheMainScene) {
    launch();
    run("frames 1");
    auto channels = events("notification.channel");
    ASSERT_EQ(channels.size(), 1u) << "the channel is registered in the boot scene";
    EXPECT_EQ(channels[0]["id"], "channel_0");
    EXPECT_EQ(channels[0]["name"], "Hamster");
    EXPECT_EQ(channels[0]["description"], "Hamster");
    EXPECT_EQ(channels[0]["importance"], "high");
    run(kFirstLaunchFrames);
    auto loaded = events("scene");
    EXPECT_EQ(scenes(loaded), (std::vector<std::string>{"boot", "push", "default"}));
    ASSERT_EQ(loaded.size(), 3u);
    // A tenth of a second at 60 frames a second.
    const int pushFrames = int(loaded[2]["frame"]) - int(loaded[1]["frame"]);
    // 0.1 s * 60 = 6 frames. A seventh is accepted, since adding up steps of 1/60 can end a hair
    // short of 0.1.
    EXPECT_GE(pushFrames, 6);
    EXPECT_LE(pushFrames, 7);
    EXPECT_EQ(snap()["settings"]["INIT_BOOT_SAVE_KEY"], 1);
    answerAll();

    driver->clearEvents();
    // Two frames are enough here because the push scene and its wait are passed over. Events were
    // cleared just before, so the list holds the second launch alone.
    run("restart\nframes 2");
    EXPECT_EQ(scenes(events("scene")), (std::vector<std::string>{"boot", "default"}));
    EXPECT_EQ(events("notification.channel").size(), 1u) << "once per launch";
}

// Three frames end the first launch while the push scene is still showing. The next launch skips
// that scene all the same, so the mark that it was seen has to be saved before the scene ends, not
// on leaving it.
TEST_F(ScenarioTest, ALaunchCutShortInThePushSceneGoesStraightOnNextTime) {
    launch("ja");
    run("frames 3");
    EXPECT_EQ(snap()["scene"], "push");
    EXPECT_EQ(events("notification.channel")[0]["name"], "Kurumofu");
    driver->clearEvents();
    run("restart\nframes 2");
    EXPECT_EQ(scenes(events("scene")), (std::vector<std::string>{"boot", "default"}));
}

// The driver gives a request in flight up to its bound of real time before each frame; a
// server that never answers is ended by the client's time-out while the frames go on.
TEST_F(OnlineTest, ASilentServerIsTimedOutWhileTheFramesGoOn) {
    FakeHttpServer silent(FakeHttpServer::Reply::Silent);
    // Set before any launch, so that the game starts out against the silent server.
    server = silent.root();
    settledFirstLaunch();
    DriverOptions o = gameOptions("en", "2024-01-01T00:10:00Z");
    o.httpTimeoutMs = 600;
    // Each frame waits at most 100 ms for the request. Three frames take up to about 300 ms, below
    // the 600 ms time-out, so the request is still open; ten more raise the bound to 1300 ms,
    // enough for it to expire.
    o.httpSettleMs = 100;
    launchWith(o);
    run("frames 3");
    EXPECT_TRUE(requestsBesidesAds().empty()) << "still waiting";
    EXPECT_EQ(snap()["state"], "NORMAL") << "the game went on meanwhile";
    run("answer positive\nbutton food\nframes 10");
    auto http = requestsBesidesAds();
    ASSERT_EQ(http.size(), 1u);
    EXPECT_TRUE(http[0]["status"].is_null());
    // Leaves out the first letter so that both "Timed out" and "timed out" match.
    EXPECT_NE(std::string(http[0]["error"]).find("imed out"), std::string::npos);
    EXPECT_TRUE(dialogsTitled("★お知らせ★").empty());
    run("wait 2");
    // 3 + 10 + 120 frames make 133, so the time-out cost the game no frames.
    EXPECT_GE(driver->framesRun(), 130u);
}

// Hostile replies to the notice check and to a restore: logged, nothing shown but the restore's
// error, nothing written.
class HostileReplyTest : public OnlineTest, public ::testing::WithParamInterface<FakeHttpServer::Reply> {};

TEST_P(HostileReplyTest, TheNoticeCheckShowsNothingAndTheRestoreChangesNothing) {
    FakeHttpServer hostile(GetParam(), "[{]");
    server = hostile.root();
    settledFirstLaunch();
    run("restart\nframes 5");
    ASSERT_EQ(requestsBesidesAds().size(), 1u);
    EXPECT_TRUE(dialogsTitled("★お知らせ★").empty());
    answerAll();
    // Taken after the notice check has failed, so the comparison below isolates what the restore
    // does.
    const nlohmann::json before = snap()["settings"];
    run("button menu\nwait 1\nbutton data_transfer_get\nwait 1\ntype ABC\npanel ok\nframes 5");
    EXPECT_EQ(dialogsSaying("An error has occured.").size(), 1u);
    EXPECT_EQ(snap()["settings"]["playerName"], before["playerName"]);
    EXPECT_EQ(snap()["settings"]["firstSaveDate"], before["firstSaveDate"]);
    int logged = 0;
    for (const auto& l : events("log")) {
        const std::string text = l["text"];
        // rfind with position 0 looks at the start of the text alone, which makes it a prefix
        // test: the same word later in a line doesn't count.
        logged += text.rfind("notices: ", 0) == 0 || text.rfind("data", 0) == 0 ? 1 : 0;
    }
    EXPECT_GE(logged, 2) << "both failures are logged";
}

// Each reply becomes a test of its own with a fresh fixture, so one failing reply doesn't hide the
// others.
INSTANTIATE_TEST_SUITE_P(Replies, HostileReplyTest,
                         ::testing::Values(FakeHttpServer::Reply::Status500, FakeHttpServer::Reply::Endless,
                                           FakeHttpServer::Reply::Oversized, FakeHttpServer::Reply::CutMidBody,
                                           FakeHttpServer::Reply::Body /* broken JSON */, FakeHttpServer::Reply::Redirect));
}  // namespace
