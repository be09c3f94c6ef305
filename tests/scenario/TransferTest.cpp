/*
 * Moves a pet between two devices through the transfer server. The old device asks for a code, the
 * test reads it from the dialog, and the new device types it in and takes over name and birth
 * date. A device is a save folder: one driver runs at a time, and switching device means ending
 * the driver and pointing dir at the other folder. The helpers clear earlier events before they
 * act, so the dialogs and requests checked afterwards belong to the latest step. Wrong, used and
 * expired codes, malformed replies and an absent server must leave the pet as it was.
 */
#include <sqlite3.h>

#include "engine/Engine.h"
#include "engine/ui/UiInputField.h"
#include "scenario/OnlineFixture.h"
#include "support/FakeHttpServer.h"

namespace {
// The game shows this same English text for a failed restore and for a failed save.
const char* const kRestoreError = "An error has occured.";

// makeCode and askForCode leave the old device running with its menu closed, newDevice replaces
// both driver and dir, and typeCode leaves the result dialog open for the test to answer.
class TransferTest : public OnlineTest {
protected:
    // The old device: a named pet, a code asked for and read from the dialog that shows it.
    std::string makeCode(const std::string& name) {
        settledFirstLaunch();
        run("button menu\nwait 1\nbutton name\nwait 1");
        // Typing adds to what a field already holds, so the fields are emptied first; otherwise
        // the new name would be appended to the current one.
        for (UiInputField* f : driver->engine().findAll<UiInputField>())
            while (!f->text->empty()) f->backspace();
        run("type " + name + "\npanel ok\nframes 2");
        EXPECT_EQ(snap()["settings"]["playerName"], name);
        return askForCode();
    }
    // Goes from the menu through the question to the code and closes everything again, so it can
    // be called twice in a row. Returns an empty string if no code was shown.
    std::string askForCode() {
        driver->clearEvents();
        run("button menu\nwait 1\nbutton data_transfer_add\nframes 1");
        auto asked = dialogsSaying("Do you want to save your current data and get save-code?");
        EXPECT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0]["kind"], "choice");
        EXPECT_TRUE(requestsBesidesAds().empty()) << "nothing is sent before the player agrees";
        run("answer positive\nframes 3");
        auto shown = dialogsTitled("機種変更コード / Transfer code");
        EXPECT_EQ(shown.size(), 1u);
        if (shown.empty()) return "";
        std::smatch m;
        const std::string text = shown[0]["message"];
        // The group takes everything up to the next white space, so only the code itself is
        // returned. The match points into text, which is why the message is held in a named
        // string.
        EXPECT_TRUE(std::regex_search(text, m, std::regex("Transfer code: (\\S+)"))) << text;
        run("answer positive\nbutton menu_close\nwait 1");
        // A failed search leaves m empty, while a match has two entries: the whole and the code.
        return m.size() > 1 ? m[1].str() : "";
    }
    std::string lastHttpUrl() const {
        auto h = requestsBesidesAds();
        return h.empty() ? "" : std::string(h.back()["url"]);
    }
    // The new device, launched later, with a pet of its own.
    void newDevice(const std::string& now = "2024-03-01T00:00:00Z") {
        driver.reset();
        // The old folder is left in place next to the new one, so a test can go back to the first
        // device later.
        dir = dir.string() + "-new";
        std::filesystem::remove_all(dir);
        launch("en", now);
        run(kFirstLaunchFrames);
        answerAll();
    }
    // Events are cleared first, so the caller finds only this attempt's request and dialog. The
    // three frames at the end give the reply time to arrive.
    void typeCode(const std::string& code) {
        driver->clearEvents();
        run("button menu\nwait 1\nbutton data_transfer_get\nframes 1");
        EXPECT_TRUE(snap()["shown"]["code_panel"]);
        run("wait 1");
        EXPECT_FALSE(snap()["shown"]["menu"]) << "the menu closes behind the panel";
        run("type " + code + "\npanel ok\nframes 1");
        EXPECT_FALSE(snap()["shown"]["code_panel"]) << "the panel is gone as soon as ok is pressed";
        run("frames 3");
    }
    // Edits the server's own database from outside while the server runs. The busy timeout waits
    // up to five seconds for a lock the server may hold. It touches all rows, so codes needed as
    // valid must be used before.
    void expireEveryCode() {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storeFile.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE transfers SET expires = 0", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(dir.string() + "-new");
        OnlineTest::TearDown();
    }
};

TEST_F(TransferTest, APetMovesToANewDeviceWithItsNameAndBirth) {
    startServer();
    // Chosen for its characters: an unescaped & would end the name parameter early. In the address
    // the space becomes +, the & becomes %26, and each kana becomes three escaped bytes.
    const std::string name = "Mr & Mrs ハム";
    const std::string code = makeCode(name);
    ASSERT_FALSE(code.empty());
    const std::string url = lastHttpUrl();
    const std::string firstSaveDate = snap()["settings"]["firstSaveDate"];
    EXPECT_NE(url.find("dataTransfer_add?appid=hamster&osname=android&version=2.1&name=Mr+%26+Mrs+%e3%83%8f%e3%83%a0"
                       "&date_text=" + firstSaveDate + "&user_id="),
              std::string::npos)
        << url;
    const std::string userId = snap()["settings"]["USER_ID_SAVE_KEY"];
    EXPECT_TRUE(std::regex_match(userId, std::regex("[0-9a-f]{5}"))) << userId;
    EXPECT_EQ(url.substr(url.size() - 5), userId);
    // A second save sends the same id.
    ASSERT_FALSE(askForCode().empty());
    // "&user_id=" has 9 characters and the id 5, so the last 14 hold the whole parameter.
    EXPECT_EQ(lastHttpUrl().substr(lastHttpUrl().size() - 14), "&user_id=" + userId);

    // A day later, while the old device's pet still lives.
    newDevice("2024-01-02T12:00:00Z");
    const std::string ownName = snap()["settings"]["playerName"];
    typeCode(code);
    EXPECT_NE(lastHttpUrl().find("dataTransfer_get?appid=hamster&osname=android&version=2.1&code="), std::string::npos);
    auto done = dialogsSaying("Your data was successfully restored.");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(snap()["settings"]["playerName"], name);
    EXPECT_EQ(snap()["settings"]["firstSaveDate"], firstSaveDate);
    // If both pets had the same name, the check that the name arrived would prove nothing.
    EXPECT_NE(ownName, name);
    EXPECT_TRUE(events("scene").empty()) << "the scene reloads only when the player dismisses the dialog";
    run("answer positive\nframes 3");
    ASSERT_EQ(events("scene").size(), 1u);
    nlohmann::json restored = snap();
    EXPECT_EQ(restored["texts"]["name"], name);
    // This device was first launched moments ago, so a second day can only come from the restored
    // birth date.
    EXPECT_EQ(restored["texts"]["day"], "Day 2");

    // The old device at the same moment shows the same pet.
    const std::string at = driver->events().back()["clock"];
    const std::string newDir = dir.string();
    driver.reset();
    // Cuts the four characters of "-new" to get back to the first device's folder, whose save was
    // left alone.
    dir = newDir.substr(0, newDir.size() - 4);
    launch("en", at);
    run(kFirstLaunchFrames);
    nlohmann::json old = snap();
    EXPECT_EQ(old["texts"]["day"], restored["texts"]["day"]);
    EXPECT_NEAR(std::stod(std::string(old["texts"]["size"])), std::stod(std::string(restored["texts"]["size"])), 1e-5);
    dir = newDir;
}

TEST_F(TransferTest, AWrongAUsedOrAnExpiredCodeChangesNothing) {
    startServer();
    const std::string code = makeCode("Pip");
    // Both codes have to be made now, while the old device is running: the first will be used up,
    // the second expired.
    const std::string second = askForCode();
    newDevice();
    const nlohmann::json before = snap()["settings"];
    // Compares with the settings from before any restore, so it serves only until the first code
    // succeeds. After that the checks use restored instead.
    auto unchanged = [&] {
        EXPECT_EQ(dialogsSaying(kRestoreError).size(), 1u);
        EXPECT_EQ(snap()["settings"]["playerName"], before["playerName"]);
        EXPECT_EQ(snap()["settings"]["firstSaveDate"], before["firstSaveDate"]);
        run("answer positive\nframes 2");
        EXPECT_TRUE(events("scene").empty());
    };
    typeCode("WRONG-CODE1");
    unchanged();
    typeCode(code);
    EXPECT_EQ(dialogsSaying("Your data was successfully restored.").size(), 1u);
    run("answer positive\nframes 3");
    answerAll();   // the reloaded scene's growth report
    const nlohmann::json restored = snap()["settings"];
    typeCode(code);   // used
    EXPECT_EQ(dialogsSaying(kRestoreError).size(), 1u);
    EXPECT_EQ(snap()["settings"]["playerName"], restored["playerName"]);
    run("answer positive\nframes 2");
    // The second code was never used, so its refusal below can only be due to expiry.
    expireEveryCode();
    typeCode(second);   // expired
    EXPECT_EQ(dialogsSaying(kRestoreError).size(), 1u);
    EXPECT_EQ(snap()["settings"]["firstSaveDate"], restored["firstSaveDate"]);
}

TEST_F(TransferTest, ALineBreakTypedIntoTheCodeIsRemovedAndNothingIsSentUntilOk) {
    startServer();
    settledFirstLaunch();
    run("button menu\nwait 1\nbutton data_transfer_get\nwait 1");
    driver->clearEvents();
    // The script receives a backslash and a letter for each break, since a real line break would
    // end the type command.
    run("type ABCDE\\r\\nFGHIJ\nframes 1");
    EXPECT_TRUE(requestsBesidesAds().empty());
    // Typing K afterwards shows the field still takes input, and the code goes out as one unbroken
    // piece.
    run("frames 3\ntype K\npanel ok\nframes 3");
    EXPECT_NE(lastHttpUrl().find("&code=ABCDEFGHIJK"), std::string::npos) << lastHttpUrl();
}

// Nothing is typed, so the request goes out with an empty code and is refused like a wrong one.
TEST_F(TransferTest, TheJapaneseRestoreErrorAsksForTheCodeAgain) {
    startServer();
    settledFirstLaunch("ja");
    run("button menu\nwait 1\nbutton data_transfer_get\nwait 1\npanel ok\nframes 3");
    EXPECT_NE(lastHttpUrl().find("&code="), std::string::npos);
    EXPECT_EQ(dialogsSaying("機種変更コードの入力に失敗しました。機種変更コードを再入力してください。").size(), 1u);
}

// A reply that passes the JSON test but does not hold a name and a date is refused before anything is written.
TEST_F(TransferTest, ARestoreReplyIsCheckedBeforeAnythingIsWritten) {
    // In order: a date that is no number, a name that is no string, no name, no date, a bracket
    // that doesn't match, and an array where an object is expected.
    for (const char* reply : {R"({"date_text":"not a date","name":"Evil"})", R"({"date_text":"-8584975396854775808","name":5})",
                              R"({"date_text":"-8584975396854775808"})", R"({"name":"Evil"})", R"({"date_text":"-1"]})",
                              R"([{"date_text":"-8584975396854775808","name":"Evil"}])"}) {
        SCOPED_TRACE(reply);
        FakeHttpServer fake(FakeHttpServer::Reply::Body, reply);
        server = fake.root();
        settledFirstLaunch();
        const nlohmann::json before = snap()["settings"];
        typeCode("ANY");
        EXPECT_EQ(dialogsSaying(kRestoreError).size(), 1u);
        EXPECT_EQ(snap()["settings"]["playerName"], before["playerName"]);
        EXPECT_EQ(snap()["settings"]["firstSaveDate"], before["firstSaveDate"]);
        // The game ends while its fake server still exists; the server goes at the end of this
        // round, and the next round starts from an empty folder.
        driver.reset();
        std::filesystem::remove_all(dir);
    }
}

// No server is started, so the request fails and the save reports it in a plain message without a
// title.
TEST_F(TransferTest, ASaveWithTheServerDownSaysSo) {
    settledFirstLaunch();
    run("button menu\nwait 1\nbutton data_transfer_add\nanswer positive\nframes 3");
    auto shown = dialogsSaying(kRestoreError);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0]["title"].is_null());
    EXPECT_EQ(shown[0]["kind"], "message");
    run("answer positive\nbutton menu_close\nwait 1\nbutton menu\nwait 1\nbutton data_transfer_add\nanswer negative\nframes 3");
    // Events are not cleared in between, so the one request counted is the failed save from above.
    EXPECT_EQ(requestsBesidesAds().size(), 1u) << "a declined save sends nothing";
}
}  // namespace
