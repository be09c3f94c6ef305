/*
 * Drives the game through text commands and compares its snapshots and logged events with fixed
 * values. Covered are a first launch in two languages, the growth report after time away, a store
 * filled with garbage, watch mode and a return from the background. The growth tests settle a
 * first launch, move the clock, restart on the same store and then read what the new start shows.
 */
#include <fstream>

#include "scenario/ScenarioFixture.h"

namespace {
bool hasDialogTitled(const std::vector<nlohmann::json>& dialogs, const std::string& title) {
    // A null title equals no string, so untitled dialogs are passed over.
    for (const auto& d : dialogs)
        if (d["title"] == title) return true;
    return false;
}
}  // namespace

TEST_F(ScenarioTest, FreshInstallStartsInTheMainSceneWithANewbornPet) {
    launch("en");
    run(kFirstLaunchFrames);
    auto s = snap();
    EXPECT_EQ(s["scene"], "default");
    EXPECT_EQ(s["state"], "NORMAL");
    EXPECT_EQ(s["settings"]["firstBootFlag"], 1);
    EXPECT_EQ(s["texts"]["day"], "Day 1");
    EXPECT_EQ(s["texts"]["size"], "3.000000cm");
    EXPECT_EQ(s["pet"]["scale"][1], 1.0);
    // A first start has no earlier run to measure from, so no growth may be reported.
    EXPECT_FALSE(hasDialogTitled(events("dialog"), "Increased!"));
}

TEST_F(ScenarioTest, FreshInstallInJapaneseCountsDaysInJapanese) {
    launch("ja");
    run(kFirstLaunchFrames);
    EXPECT_EQ(snap()["texts"]["day"], "1日目");
    EXPECT_EQ(events("dialog").front()["title"], "あなたのハムスターを育てましょう");
}

struct GrowthCase {
    const char* name;
    const char* now;
    const char* tz;
    double awaySeconds;
    const char* expected;
};

class GrowthReportTest : public ScenarioTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(GrowthReportTest, ALaterLaunchReportsTheGrowthSinceTheLastRun) {
    const GrowthCase& c = GetParam();
    launch("en", c.now, c.tz);
    run(kFirstLaunchFrames);
    answerAll();
    // Drops the first launch's dialogs, so that the front one below comes from the restart.
    driver->clearEvents();
    // std::to_string prints a double with six decimals, so a day away becomes "clock
    // +86400.000000".
    run("clock +" + std::to_string(c.awaySeconds) + "\nrestart\nframes 3");
    auto dialogs = events("dialog");
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.front()["title"], "Increased!");
    EXPECT_EQ(dialogs.front()["message"], std::string("Hamster became bigger by ") + c.expected + "!");
    EXPECT_EQ(snap()["state"], "NORMAL");
}

// The figures fit a growth of 27 cm in 365 days: a day gives 27 / 365 = 0.073973, an hour a 24th
// of that, and ten seconds 0.0000086, printed as 0.000009. The summer-time case counts 25 hours
// for 24 real ones: 0.073973 * 25 / 24 = 0.077055.
INSTANTIATE_TEST_SUITE_P(Absences, GrowthReportTest,
                         ::testing::Values(GrowthCase{"OneDay", "2024-01-01T00:00:00Z", "UTC", 86400, "0.073973cm"},
                                           GrowthCase{"OneHour", "2024-01-01T00:00:00Z", "Asia/Tokyo", 3600, "0.003082cm"},
                                           GrowthCase{"TenSeconds", "2024-01-01T00:00:00Z", "UTC", 10, "0.000009cm"},
                                           // Local wall-clock time gains an hour across the start of summer time.
                                           GrowthCase{"AcrossDstStart", "2024-03-09T12:00:00-05:00", "America/New_York",
                                                      86400, "0.077055cm"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ScenarioTest, OneDayAfterBirthThePetIsOnDayTwo) {
    settledFirstLaunch();
    run("clock +86400\nwait 1");
    run("restart\nframes 3");
    answerAll();
    auto s = snap();
    EXPECT_EQ(s["texts"]["day"], "Day 2");
    // Only a prefix is compared, since the wait and the frames add a little growth to 3.073973; it
    // would take about 30 seconds more to reach 3.0740.
    EXPECT_EQ(s["texts"]["size"].get<std::string>().substr(0, 6), "3.0739");
}

TEST_F(ScenarioTest, ADamagedStoreIsSetAsideAndTheGameStarts) {
    std::filesystem::create_directories(dir);
    const std::string garbage(4096, 'x');
    // The garbage must be there before launch opens the store; the temporary stream closes at the
    // end of this statement, which flushes it.
    std::ofstream(dir / "settings.sqlite3") << garbage;
    launch();
    run(kFirstLaunchFrames);
    EXPECT_EQ(snap()["scene"], "default");
    bool found = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        // Skips the -wal and -shm companions that SQLite keeps beside a database, as they would
        // not hold the garbage.
        if (name.rfind("settings.sqlite3.damaged-", 0) != 0 || name.find("-wal") != std::string::npos ||
            name.find("-shm") != std::string::npos)
            continue;
        std::ifstream in(entry.path());
        std::string content((std::istreambuf_iterator<char>(in)), {});
        found = content == garbage;
    }
    EXPECT_TRUE(found) << "the damaged file must be kept, byte for byte";
    bool logged = false;
    for (const auto& e : events("log"))
        logged |= e["level"] == "error" && e["text"].get<std::string>().find("settings.sqlite3") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(ScenarioTest, WatchModeHidesTheInterfaceWithoutChangingTheState) {
    settledFirstLaunch();
    run("button watch\nframes 1");
    auto s = snap();
    EXPECT_FALSE(s["shown"]["texts"]);
    EXPECT_FALSE(s["shown"]["buttons"]);
    EXPECT_TRUE(s["shown"]["watch_end"]);
    EXPECT_EQ(s["state"], "NORMAL");
    run("button watch_end\nframes 1");
    s = snap();
    EXPECT_TRUE(s["shown"]["texts"]);
    EXPECT_TRUE(s["shown"]["buttons"]);
    EXPECT_FALSE(s["shown"]["watch_end"]);
}

TEST_F(ScenarioTest, ComingBackFromTheBackgroundRefreshesWithoutAReport) {
    settledFirstLaunch();
    // Without this the dialogs of the first launch would count as a report below.
    driver->clearEvents();
    run("background\nclock +7200\nforeground\nframes 2");
    EXPECT_TRUE(events("dialog").empty());
    auto s = snap();
    EXPECT_EQ(s["state"], "NORMAL");
    EXPECT_EQ(s["texts"]["food"], "68%");
}
