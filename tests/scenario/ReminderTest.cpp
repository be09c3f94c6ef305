/*
 * Checks the set of local notifications that the game schedules when the player leaves: their
 * order, texts and delays, and which are left out when their moment has passed. Tests bring the
 * pet to a known food level and water age by feeding it and moving the fake clock, then call
 * leave(), which collects what one departure logged. The expected water delays depend on the
 * seconds since the last change, so that age is read just before leaving. Coming back or starting
 * again clears the set without scheduling a new one.
 */
#include "scenario/ScenarioFixture.h"

#include <utility>

#include "core/AppManager.h"
#include "core/DateStamp.h"
#include "core/Define.h"
#include "core/LocalNotification.h"
#include "engine/Engine.h"
#include "platform/Platform.h"
#include "platform/headless/FakeClock.h"

namespace {
// One expected reminder; fireIn is in seconds from the departure.
struct Expected {
    std::string text;
    double fireIn;
};

const std::string kSpace = "\u3000";   // the ideographic space inside the urgent Japanese texts
const std::string kEllipsis = "\u2026";

// The 49 come-back reminders: 14 days after leaving, then every 7 days.
void appendComeBack(std::vector<Expected>& list, const std::string& text) {
    // 1209600 seconds is 14 days and 604800 is 7 days, so the last one (i = 48) fires 14 + 336 =
    // 350 days after leaving.
    for (int i = 0; i < 49; ++i) list.push_back({text, 1209600.0 + i * 604800.0});
}
}  // namespace

class ReminderTest : public ScenarioTest {
protected:
    // The reminders scheduled by the next departure, after checking that it began by clearing.
    std::vector<nlohmann::json> leave(const std::string& how = "background") {
        driver->clearEvents();
        // Quitting is called on the AppManager itself; another value of how is run as a driver
        // command.
        if (how == "quit") driver->engine().find<AppManager>()->QuitApp();
        else run(how);
        std::vector<nlohmann::json> scheduled;
        bool clearedFirst = false;
        for (const auto& e : driver->events()) {
            // True only if the last clear came before the first reminder. A clear in the middle
            // sets it back to false, and with no clear it stays false.
            if (e["event"] == "notification.clear") clearedFirst = scheduled.empty();
            if (e["event"] == "notification.schedule") scheduled.push_back(e);
        }
        EXPECT_TRUE(clearedFirst) << "every departure replaces the whole set";
        return scheduled;
    }
    double secondsSinceWaterChange() {
        return DateStamp::elapsedSeconds(*driver->platform().settings, "lastWaterChangeDate", driver->clock());
    }
    // Texts exactly, delays to the millisecond (water delays depend on the frames run since the change).
    void expectSet(const std::vector<nlohmann::json>& got, const std::vector<Expected>& want) {
        // Stops here on a different count, so the loop cannot index past the end of got.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE("reminder " + std::to_string(i));
            EXPECT_EQ(got[i]["text"], want[i].text);
            EXPECT_NEAR(got[i]["fire_in"].get<double>(), want[i].fireIn, 0.0015);
            EXPECT_EQ(got[i]["title"], "");
            EXPECT_EQ(got[i]["channel"], "channel_0");
            EXPECT_EQ(got[i]["small_icon"], "icon_0");
            EXPECT_EQ(got[i]["large_icon"], "icon_1");
            EXPECT_EQ(got[i]["number"], 0);
        }
    }
};

TEST_F(ReminderTest, AFirstLaunchLeftAtOnceSchedulesFourCareAndFortyNineComeBackReminders) {
    for (const std::string lang : {"en", "ja"}) {
        SCOPED_TRACE(lang);
        // The second language needs a new pet too, so the save is deleted. The driver goes first
        // because it is still using the folder.
        driver.reset();
        std::filesystem::remove_all(dir);
        settledFirstLaunch(lang);
        const double water = secondsSinceWaterChange();
        // The water was changed during this launch, so its age is just the few frames run since
        // then.
        ASSERT_GT(water, 0.0);
        ASSERT_LT(water, 1.0);
        // A new pet has 70 food and loses a point every 3456 seconds. The feeding reminder is due
        // at 50, after 20 x 3456 = 69120 seconds, and the urgent one at 10, after 60 x 3456 =
        // 207360. Cleaning is due 3.5 days (302400) and 5.95 days (514080) after the water change,
        // less the water's present age.
        std::vector<Expected> want;
        if (lang == "en") {
            want = {{"Hamster requests to feed.", 69120},
                    {"Feed now! Hamster is dying!", 207360},
                    {"Hamster requests to clean.", 302400 - water},
                    {"Clean now! Hamster is dying!", 514080 - water}};
            appendComeBack(want, "Remember Hamster...");
        } else {
            want = {{"ハムスターが餌を欲しがっています。", 69120},
                    {"急いで餌をあげてください！" + kSpace + "ハムスターが死んでしまいそうです！", 207360},
                    {"ハムスターが掃除してほしそうにしています。", 302400 - water},
                    {"急いで掃除してあげてください！" + kSpace + "ハムスターが死んでしまいそうです！", 514080 - water}};
            appendComeBack(want, "ハムスターのこと、たまには思い出してあげてください" + kEllipsis);
        }
        expectSet(leave(), want);
    }
}

TEST_F(ReminderTest, LeftWithHungerFortyTheFeedingReminderIsSkippedAndTheOthersMoveUp) {
    settledFirstLaunch();
    // 103680 / 3456 = 30 points, from 70 down to 40. That is already below 50, where the feeding
    // reminder is due.
    run("background\nclock +103680\nforeground\nframes 3");
    ASSERT_EQ(snap()["texts"]["food"], "40%");
    const double water = secondsSinceWaterChange();
    // From 40 down to 10 is 30 points. The water is a little over 1.2 days old, so both cleaning
    // reminders are still ahead.
    std::vector<Expected> want = {{"Feed now! Hamster is dying!", 3456 * 30},
                                  {"Hamster requests to clean.", 302400 - water},
                                  {"Clean now! Hamster is dying!", 514080 - water}};
    appendComeBack(want, "Remember Hamster...");
    expectSet(leave(), want);
}

TEST_F(ReminderTest, LeftFourDaysAfterAWaterChangeOnlyTheUrgentCleaningReminderRemains) {
    settledFirstLaunch();
    // Kept fed through four days away: full, two days away, full again, two more days away.
    run("button food\nbutton food\nbutton food\nwait 40");
    ASSERT_EQ(snap()["texts"]["food"], "100%");
    // 172800 / 3456 is exactly 50 points, which takes a full pet to 50.
    run("background\nclock +172800\nforeground\nframes 3");
    ASSERT_EQ(snap()["texts"]["food"], "50%");
    run("button food\nbutton food\nbutton food\nbutton food\nbutton food\nwait 60");
    ASSERT_EQ(snap()["texts"]["food"], "100%");
    run("background\nclock +172800\nforeground\nframes 3");
    ASSERT_EQ(snap()["texts"]["food"], "50%");
    const double water = secondsSinceWaterChange();
    // The water is four days old plus the waits for eating. That is past the 3.5 days of the first
    // cleaning reminder but short of the 5.95 days of the urgent one, which is about 1.95 days
    // away.
    ASSERT_GT(water, 345600.0);
    ASSERT_LT(water, 345600.0 + 200.0);
    // Hunger exactly 50 leaves no time before the feeding reminder: it is skipped as well.
    std::vector<Expected> want = {{"Feed now! Hamster is dying!", 3456 * 40},
                                  {"Clean now! Hamster is dying!", 514080 - water}};
    appendComeBack(want, "Remember Hamster...");
    expectSet(leave(), want);
}

TEST_F(ReminderTest, AnEmptyNameLeavesTheGapsInTheTextsAndTheComeBackTextUsesTheSpeciesWord) {
    for (const std::string lang : {"en", "ja"}) {
        SCOPED_TRACE(lang);
        driver.reset();
        std::filesystem::remove_all(dir);
        settledFirstLaunch(lang);
        // Written straight to the settings, with no panel; the texts below follow it, so a
        // departure uses the name saved at that moment.
        driver->platform().settings->setString("playerName", "");
        auto got = leave();
        // 4 care and 49 come-back reminders; this also guards the fixed indexes below, up to 52.
        ASSERT_EQ(got.size(), 53u);
        std::vector<std::string> texts;
        for (const auto& e : got) texts.push_back(e["text"]);
        if (lang == "en") {
            EXPECT_EQ(texts[0], " requests to feed.");
            EXPECT_EQ(texts[1], "Feed now!  is dying!");
            EXPECT_EQ(texts[2], " requests to clean.");
            EXPECT_EQ(texts[3], "Clean now!  is dying!");
            // The first come-back reminder follows the four care ones. With the default name
            // "Hamster" the text could come from the name or from the species word; the empty name
            // tells them apart.
            EXPECT_EQ(texts[4], "Remember Hamster...");
        } else {
            EXPECT_EQ(texts[0], "が餌を欲しがっています。");
            EXPECT_EQ(texts[1], "急いで餌をあげてください！" + kSpace + "が死んでしまいそうです！");
            EXPECT_EQ(texts[2], "が掃除してほしそうにしています。");
            EXPECT_EQ(texts[3], "急いで掃除してあげてください！" + kSpace + "が死んでしまいそうです！");
            EXPECT_EQ(texts[52], "ハムスターのこと、たまには思い出してあげてください" + kEllipsis);
        }
    }
}

TEST_F(ReminderTest, ReturningCancelsEveryReminderAndLeavingAgainSchedulesAFreshSet) {
    settledFirstLaunch();
    ASSERT_EQ(leave().size(), 53u);
    // Back for a moment: the start check clears, and nothing new is scheduled while the game is in front.
    driver->clearEvents();
    run("foreground\nframes 1");
    EXPECT_EQ(events("notification.clear").size(), 1u);
    EXPECT_TRUE(events("notification.schedule").empty());
    // Less than a point of hunger later: the part of a point already gone is not subtracted.
    run("clock +1000\nframes 1");
    auto again = leave();
    ASSERT_EQ(again.size(), 53u);
    // 1000 seconds is less than the 3456 of one point, so the food level is the same and the delay
    // is again the full 20 x 3456. The comparison is exact on purpose.
    EXPECT_EQ(again[0]["fire_in"], 69120.0);
    // Unlike food, the water's age counts by the second, so this delay has shrunk by the 1000
    // seconds.
    EXPECT_NEAR(again[2]["fire_in"].get<double>(), 302400 - secondsSinceWaterChange(), 0.0015);

    // A cold start clears as well, and quitting through the menu schedules like leaving.
    driver->clearEvents();
    run("restart\nframes 3");
    EXPECT_EQ(events("notification.clear").size(), 1u);
    // Closes the dialogs of the new start before quitting.
    answerAll();
    auto onQuit = leave("quit");
    EXPECT_EQ(onQuit.size(), 53u);
    EXPECT_TRUE(driver->quitRequested());
}

TEST_F(ReminderTest, TheChannelIsRegisteredWithHighImportance) {
    settledFirstLaunch("ja");
    driver->clearEvents();
    // The channel id has to match the one that the reminders carry, checked as channel_0 in
    // expectSet(). The title serves as both name and description and stays the same in a Japanese
    // game.
    LocalNotification::RegisterChannel(Define::NOTIFICATION_CHANNEL, Define::APP_TITLE, Define::APP_TITLE);
    auto channel = events("notification.channel");
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0]["id"], "channel_0");
    EXPECT_EQ(channel[0]["name"], "Kurumofu");
    EXPECT_EQ(channel[0]["description"], "Kurumofu");
    EXPECT_EQ(channel[0]["importance"], "high");
}
