#include "platform/desktop/HeldHttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/DesktopHttpClient.h"
#include "support/FakeHttpServer.h"

using namespace std::chrono_literals;

// Requests asked for while held reach the server only once it is let go, each answered once;
// later ones go straight through. (The client runs its transfers side by side, so the server may
// see them in any order.)
TEST(HeldHttpClientTest, HeldRequestsAreSentOnlyOnceLetGo) {
    FakeHttpServer server(FakeHttpServer::Reply::Body, "[]");
    DesktopHttpClient real;
    HeldHttpClient held(real);
    std::vector<std::string> answered;
    auto ask = [&](const std::string& path) {
        held.get(server.root() + path, [&answered, path](const HttpResponse& r) {
            EXPECT_TRUE(r.ok()) << r.errorText();
            answered.push_back(path);
        });
    };
    ask("first");
    ask("second");
    for (int i = 0; i < 5; ++i) {
        held.poll();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(server.requests(), 0) << "a held request was sent";
    EXPECT_TRUE(answered.empty());

    held.letGo();
    ask("third");
    real.settle(5s);
    while (answered.size() < 3 && real.inFlight() > 0) real.settle(100ms);
    held.poll();
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "second", "third"}));
    std::vector<std::string> targets = server.targets();
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"GET /first HTTP/1.1", "GET /second HTTP/1.1", "GET /third HTTP/1.1"}));
}
