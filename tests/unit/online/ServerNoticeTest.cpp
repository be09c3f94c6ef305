/*
 * Runs the server notice check against a loopback server and checks what its caller is told and
 * which dialog opens. A world is built on the server's address, check() starts the request, and
 * settle() runs frames until it has ended. Answered notices are marked by a setting per notice id,
 * which a later check reads to skip them. The caller hears true for a shown notice, false for none
 * or a failed request, and nothing when a bracketed reply cannot be read as a list.
 */
#include "online/ServerNotice.h"

#include <gtest/gtest.h>

#include <chrono>

#include "core/Define.h"
#include "platform/DialogQueue.h"
#include "platform/desktop/DesktopHttpClient.h"
#include "support/CaseName.h"
#include "support/FakeHttpServer.h"
#include "unit/support/TestWorld.h"

namespace {
using Reply = FakeHttpServer::Reply;

// The check on its own, against a loopback server, with the answers the caller receives.
struct NoticeWorld : TestWorld {
    DialogQueue dialogs;
    DesktopHttpClient http{[] {
        HttpLimits l;
        // One second in all, so a silent server ends well within the four seconds settle() allows.
        l.totalTimeoutMs = 1000;
        return l;
    }()};
    std::vector<bool> answers;

    explicit NoticeWorld(const std::string& root) {
        platform.dialogs = &dialogs;
        platform.http = &http;
        Define::init(false);
        Define::setServerRoot(root);
        engine.scenes().registerScene("s", [](Engine& e) { e.createObject("Floor"); });
        engine.loadSceneNow("s");
    }
    void check() {
        // Each call of the callback is kept, so a second or a missing one shows in the answers.
        // The callback holds this world, which must outlive the request.
        ServerNotice::Instance()->CheckServerNotice([this](bool shown) { answers.push_back(shown); });
    }
    // Frames until the request has completed and a frame more.
    void settle() {
        // At most 40 rounds of up to 100 ms, about four seconds, so a request that never ends
        // cannot hang the test.
        for (int i = 0; i < 40 && http.inFlight() > 0; ++i) {
            http.settle(std::chrono::milliseconds(100));
            engine.frame(1.0 / 60);
        }
        frames(2, 1.0 / 60);
    }
};

// A server reply with the answers and the dialog it must lead to; an empty answers list means the
// callback must not be called at all.
struct Case {
    const char* name;
    Reply reply;
    const char* body;
    std::vector<bool> answers;   // what the caller hears
    bool dialog;
};

class ServerNoticeCheckTest : public ::testing::TestWithParam<Case> {};

TEST_P(ServerNoticeCheckTest, TheCallerHearsOnceWhetherANoticeWasShown) {
    const Case& c = GetParam();
    FakeHttpServer server(c.reply, c.body);
    NoticeWorld w(server.root());
    w.check();
    w.settle();
    EXPECT_EQ(w.answers, c.answers);
    EXPECT_EQ(w.dialogs.open().size(), c.dialog ? 1u : 0u);
    if (c.dialog) {
        // The answer comes later and does not call back again.
        w.dialogs.answer(DialogQueue::Answer::Negative);
        w.frames(2, 1.0 / 60);
        EXPECT_EQ(w.answers, c.answers);
        // A negative answer also marks the notice as answered, under its id.
        EXPECT_EQ(w.settings.getInt("serverNoticeResult_1", 0), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ServerNoticeCheckTest,
    ::testing::Values(Case{"OneNotice", Reply::Body, R"([{"id":"1","text":"hi","link_url":"https://e.com/"}])", {true}, true},
                      Case{"EmptyList", Reply::Body, "[]", {false}, false},
                      Case{"OnlyNoticesWithoutId", Reply::Body, R"([{"text":"a"},{"text":"b"}])", {false}, false},
                      Case{"NotJson", Reply::Body, "<html>busy</html>", {false}, false},
                      Case{"Http500", Reply::Status500, "", {false}, false},
                      Case{"CutMidBody", Reply::CutMidBody, "", {false}, false},
                      Case{"Endless", Reply::Endless, "", {false}, false},
                      Case{"Silent", Reply::Silent, "", {false}, false},
                      // Bracketed but unreadable: the check ends without an answer.
                      Case{"BrokenJson", Reply::Body, "[{]", {}, false},
                      Case{"AnObject", Reply::Body, R"({"id":"1"})", {}, false}),
    [](const auto& info) { return caseName(info.index, info.param.name); });

TEST(ServerNoticeTest, AnAnsweredNoticeIsSkippedForTheNext) {
    FakeHttpServer server(Reply::Body, R"([{"id":"1","text":"one"},{"id":"2","text":"two"}])");
    NoticeWorld w(server.root());
    // The same mark an answer to notice 1 leaves, so the check goes on to notice 2.
    w.settings.setInt("serverNoticeResult_1", 1);
    w.check();
    w.settle();
    ASSERT_EQ(w.dialogs.open().size(), 1u);
    EXPECT_EQ(w.dialogs.open().front().message, "two");
    EXPECT_EQ(w.answers, std::vector<bool>{true});
}

TEST(ServerNoticeTest, TheSingleInstanceSurvivesASceneSwitch) {
    FakeHttpServer server(Reply::Body, "[]");
    NoticeWorld w(server.root());
    // Asked for before the switch, so that the pointers on both sides of the scene load can be
    // compared.
    ServerNotice* first = ServerNotice::Instance();
    w.engine.loadSceneNow("s");
    w.frames(1, 1.0 / 60);
    EXPECT_EQ(ServerNotice::Instance(), first);
    EXPECT_EQ(first->object().name, "ServerNotice");
}
}  // namespace
