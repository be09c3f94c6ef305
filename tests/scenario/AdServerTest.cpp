/*
 * Runs a real server process with a store filled beforehand and lets the game fetch its ads over
 * HTTP. The fixture fills the store through the server's command line, starts the server and hands
 * its address to the base fixture, all before the test launches the game. The test then runs
 * frames until the expected ad events arrive.
 */
#include <cstdlib>
#include <fstream>

#include "platform/Platform.h"
#include "scenario/ScenarioFixture.h"
#include "server/ServerProcess.h"

namespace {
// The ads against the real notice server on loopback, through the game's own HTTP client.
class AdServerTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        // The folder has to exist before the store and the image are written into it.
        std::filesystem::create_directories(dir);
        store = "sqlite:" + (dir / "server.sqlite3").string();
        admin("adtype set --store " + store + " '{\"dialogad_type\":\"imobile\"}'");
        const std::string png = (dir / "ad.png").string();
        // The length is given because the literal holds zero bytes, at which a plain C string
        // would end.
        std::ofstream(png, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x40\0\0\0\x32\x08\x06\0\0\0", 26);
        for (const char* slot : {"banner", "interstitial", "dialog"})
            admin(std::string("ad add --store ") + store + " --slot " + slot + " --image " + png + " --link https://example.com/" + slot);
        // Started after the store is filled, so the ads are there from the first request.
        server = std::make_unique<ServerProcess>(store);
        ASSERT_GT(server->port, 0);
        // The qualified name is needed because this class's own server member hides the address in
        // the base fixture.
        ScenarioTest::server = "http://127.0.0.1:" + std::to_string(server->port) + "/";
    }
    void admin(const std::string& args) {
        // The arguments pass through a shell, hence the single quotes around the JSON above. A
        // failed assertion leaves this helper only, not SetUp.
        ASSERT_EQ(std::system((std::string(NOTICE_SERVER_BINARY) + " " + args + " > /dev/null").c_str()), 0) << args;
    }
    // Frames until the replies are in: loopback answers within a few frames.
    void until(const std::function<bool()>& done) {
        // Gives up quietly after 300 frames; the caller's next check reports what did not come.
        for (int i = 0; i < 300 && !done(); ++i) run("frames 1");
    }
    size_t adEvents(const std::string& what) const {
        size_t n = 0;
        for (const auto& e : events("ad")) n += e["what"] == what ? 1 : 0;
        return n;
    }

    std::string store;
    std::unique_ptr<ServerProcess> server;
};

TEST_F(AdServerTest, TheBannerLoadsAndAnInterstitialShowsAfterTheMenuCloses) {
    settledFirstLaunch();
    // Without an HTTP client no reply could come, so the test is skipped, not failed.
    if (!driver->platform().http) GTEST_SKIP() << "the driver has no HTTP client yet";
    until([&] { return adEvents("banner.loaded") > 0; });
    ASSERT_EQ(adEvents("banner.loaded"), 1u);
    run("button menu\nwait 0.3\nbutton menu_close\nwait 0.2");
    until([&] { return adEvents("interstitial.show") > 0; });
    EXPECT_EQ(adEvents("overlay"), 1u);
    EXPECT_EQ(adEvents("interstitial.show"), 1u);
    run("ad close");
    // The ad was closed just before, so a second close has nothing to act on and is refused.
    EXPECT_FALSE(driver->exec("ad close"));
}
}  // namespace
