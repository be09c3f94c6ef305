/*
 * Runs the game against a local notice server to check which notice a cold start shows, how an
 * answer is remembered and when a link opens. Tests put notices in the store, start the server,
 * let a new pet settle and then restart the game, because the first start sends no notice request.
 * The server address must be set before the launch, which copies it into the driver's options.
 * Results are read from the driver's event log and the saved settings.
 */
#include "scenario/OnlineFixture.h"
#include "support/FakeHttpServer.h"

namespace {
const char* const kQuery = "?appid=hamster&osname=android&version=2.1";

class NoticeTest : public OnlineTest {
protected:
    // A settled pet, then a cold start: the start check asks for the notices.
    void coldStart(const std::string& lang = "en") {
        settledFirstLaunch(lang);
        // The log is not cleared after the first launch, so a caller that counts one request also
        // proves that the first launch sent none.
        run("restart\nframes 5");
    }
    // Reads the event log, so answered dialogs count too; a test with several starts has to clear
    // the log between them.
    std::vector<nlohmann::json> noticeDialogs() const { return dialogsTitled("★お知らせ★"); }
    std::vector<std::string> openedUrls() const {
        std::vector<std::string> out;
        for (const auto& e : events("open_url")) out.push_back(e["url"]);
        return out;
    }
};

TEST_F(NoticeTest, TwoNoticesAreShownOnTwoStartsAndNeitherAgain) {
    addNotice("1", "New coats in the shop!", "https://example.com/news/1");
    addNotice("2", "A second notice", "https://example.com/news/2");
    startServer();
    settledFirstLaunch();
    EXPECT_TRUE(requestsBesidesAds().empty()) << "a new pet's first start asks for no notices";

    run("restart\nframes 5");
    auto http = requestsBesidesAds();
    ASSERT_EQ(http.size(), 1u);
    EXPECT_EQ(http[0]["url"], server + kQuery);
    EXPECT_EQ(http[0]["status"], 200);
    auto shown = noticeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["kind"], "choice");
    EXPECT_EQ(shown[0]["message"], "New coats in the shop!");
    EXPECT_EQ(shown[0]["labels"], nlohmann::json::array({"OK", "No thanks", "No thanks"}));
    // setting() gives the value as JSON text: the integer 1 reads as 1 without quotes, and a
    // missing key as "absent".
    EXPECT_EQ(setting("serverNoticeResult_1"), "absent") << "marked only when answered";
    // Other dialogs may be open before the notice; answerThrough() answers those positively and
    // gives this answer to the notice alone.
    answerThrough(shown[0]["id"], "positive");
    EXPECT_EQ(openedUrls(), std::vector<std::string>{"https://example.com/news/1"});
    EXPECT_EQ(setting("serverNoticeResult_1"), "1");

    driver->clearEvents();
    run("restart\nframes 5");
    shown = noticeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["message"], "A second notice");
    answerThrough(shown[0]["id"], "negative");
    EXPECT_TRUE(openedUrls().empty());
    EXPECT_EQ(setting("serverNoticeResult_2"), "1");

    driver->clearEvents();
    run("restart\nframes 5");
    // The list is still fetched; the two saved marks keep both notices from coming back.
    EXPECT_EQ(requestsBesidesAds().size(), 1u);
    EXPECT_TRUE(noticeDialogs().empty());
}

// Either button and the close action mark the notice; only the positive one opens its link.
TEST_F(NoticeTest, EveryAnswerMarksTheNoticeAndOnlyThePositiveOneOpensTheLink) {
    addNotice("42", "Hello", "https://example.com/42");
    startServer();
    settledFirstLaunch();
    for (const char* answer : {"close", "negative", "positive"}) {
        SCOPED_TRACE(answer);
        driver->clearEvents();
        run("restart\nframes 5");
        auto shown = noticeDialogs();
        ASSERT_EQ(shown.size(), 1u);
        answerThrough(shown[0]["id"], answer);
        EXPECT_EQ(setting("serverNoticeResult_42"), "1");
        // Made a std::string because == on two char pointers would compare addresses, not letters.
        EXPECT_EQ(openedUrls().size(), std::string(answer) == "positive" ? 1u : 0u);
        // Forgotten again, so that the next answer is tried on the same notice.
        driver->platform().settings->setInt("serverNoticeResult_42", 0);
    }
}

TEST_F(NoticeTest, TheTitleStaysJapaneseAndTheLabelsFollowTheLanguage) {
    addNotice("7", "お知らせです", "https://example.com/7");
    startServer();
    coldStart("ja");
    auto shown = noticeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["labels"], nlohmann::json::array({"OK", "キャンセル", "キャンセル"}));
}

TEST_F(NoticeTest, AnEmptyListShowsNothing) {
    startServer();
    coldStart();
    auto http = requestsBesidesAds();
    ASSERT_EQ(http.size(), 1u);
    // Two bytes is the length of an empty JSON array, [].
    EXPECT_EQ(http[0]["body_bytes"], 2);
    EXPECT_TRUE(noticeDialogs().empty());
    EXPECT_EQ(snap()["state"], "NORMAL");
}

// A notice without an id is passed over; the empty id is an id, remembered under the bare prefix.
TEST_F(NoticeTest, ANoticeWithoutAnIdIsSkippedAndTheEmptyIdCounts) {
    FakeHttpServer fake(FakeHttpServer::Reply::Body,
                        R"([{"text":"no id","link_url":"https://example.com/a"},{"id":"","text":"empty id","link_url":"https://example.com/b"}])");
    // Must come before coldStart(), whose launch copies the address; startServer(), which sets it
    // elsewhere, is not used here.
    server = fake.root();
    coldStart();
    auto shown = noticeDialogs();
    ASSERT_EQ(shown.size(), 1u);
    // The message proves that the search went on past the entry without an id.
    EXPECT_EQ(shown[0]["message"], "empty id");
    answerThrough(shown[0]["id"], "positive");
    EXPECT_EQ(setting("serverNoticeResult_"), "1");
    EXPECT_EQ(openedUrls(), std::vector<std::string>{"https://example.com/b"});
}

TEST_F(NoticeTest, WithoutAServerTheRequestFailsAtOnceAndNothingIsShown) {
    coldStart();
    auto http = requestsBesidesAds();
    ASSERT_EQ(http.size(), 1u);
    // A request without a reply is still logged, with a null status and a filled error.
    EXPECT_TRUE(http[0]["status"].is_null());
    EXPECT_FALSE(http[0]["error"].is_null());
    EXPECT_TRUE(noticeDialogs().empty());
}
}  // namespace
