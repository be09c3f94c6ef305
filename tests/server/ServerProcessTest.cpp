/*
 * Tests what needs the server as a process of its own: a clean stop on SIGTERM, the survival of
 * stored codes after a SIGKILL, and two servers working on one database. ServerProcess starts the
 * binary and HttpTestClient talks to it. A fresh store for each test keeps codes and failure
 * counts from one test out of the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "HttpTestClient.h"
#include "ServerProcess.h"
#include "StoreFixture.h"

namespace {
const std::string kAdd = "/dataTransfer_add?appid=hamster&osname=android&version=2.1&name=Hamu&date_text="
                         "-8584372623195208192&user_id=abcde";

std::string codeOf(const std::string& body) {
    auto at = body.find("\"code\":\"");
    return at == std::string::npos ? std::string() : body.substr(at + 8, 11);
}

// An exit status of 0 means that the server handled the signal; dying from it would be reported as
// 128 + 15 = 143.
TEST(ServerProcessTest, TheFirstLineNamesTheAddressAndSigtermStopsCleanly) {
    ServerProcess server(freshStore("sqlite", "sigterm"));
    ASSERT_GT(server.port, 0);
    HttpTestClient c("127.0.0.1", server.port);
    ASSERT_EQ(c.get("/")->status, 200);
    EXPECT_EQ(server.signalAndWait(SIGTERM), 0);
}

TEST(ServerProcessTest, AKillDuringAStreamOfTransfersLosesNoAcknowledgedCode) {
    const std::string store = freshStore("sqlite", "kill");
    std::vector<std::string> acknowledged;
    {
        ServerProcess server(store);
        ASSERT_GT(server.port, 0);
        // The kill comes from a second thread so that it lands while the loop below is sending
        // requests. The loop ends when the broken connection makes get() return nothing, and only
        // codes whose reply arrived whole are recorded.
        std::thread killer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            server.signalAndWait(SIGKILL);
        });
        HttpTestClient c("127.0.0.1", server.port);
        while (auto r = c.get(kAdd)) {
            ASSERT_EQ(r->status, 200);
            acknowledged.push_back(codeOf(r->body));
        }
        killer.join();
    }
    // Without a fair number of codes the comparison at the end would prove little, or nothing at
    // all with an empty list.
    ASSERT_GT(acknowledged.size(), 10u);
    // The new process opens the same store and has only what the killed one had written there.
    ServerProcess again(store);
    HttpTestClient c("127.0.0.1", again.port);
    size_t redeemed = 0;
    for (const auto& code : acknowledged) redeemed += c.get("/dataTransfer_get?code=" + code)->status == 200;
    EXPECT_EQ(redeemed, acknowledged.size());
}

TEST(ServerProcessTest, TwoServersOnOneDatabaseShareCodesAndTheRateLimit) {
    const std::string uri = freshStore("postgresql", "shared");
    // An empty address means that there is no database to test on. That skips the test, unless the
    // environment demands PostgreSQL, in which case it fails so that the gap cannot go unnoticed.
    if (uri.empty()) {
        if (const char* req = std::getenv("NOTICE_SERVER_REQUIRE_PG"); req && std::string(req) == "1")
            FAIL() << "NOTICE_SERVER_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL database (set NOTICE_SERVER_TEST_PG)";
    }
    ServerProcess one(uri), two(uri);
    ASSERT_GT(one.port, 0);
    ASSERT_GT(two.port, 0);
    HttpTestClient a("127.0.0.1", one.port), b("127.0.0.1", two.port);
    // The code is issued by one server and redeemed at the other, which works only if it lives in
    // the database and not in memory.
    EXPECT_EQ(b.get("/dataTransfer_get?code=" + codeOf(a.get(kAdd)->body))->status, 200);
    const std::string code = codeOf(b.get(kAdd)->body);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.get("/dataTransfer_get?code=ZZZZZZZZZZ")->status, 404);
    // The same address, counted in the database that both share.
    EXPECT_EQ(b.get("/dataTransfer_get?code=" + code)->status, 429);
}
}  // namespace
