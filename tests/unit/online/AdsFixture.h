/*
 * Runs the whole game in a test, with a fake HTTP client in place of the network and a data
 * directory of its own. SetUp() routes the ad lists and pictures, a test may add or hold routes,
 * and launch() then builds the driver and plays up to a settled game. From there run() feeds
 * script commands and settle() lets replies in. The counting helpers read the driver's event list,
 * so they need a launch before them.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "online/AdManager.h"
#include "platform/DialogQueue.h"
#include "platform/Platform.h"
#include "platform/desktop/HouseAdBanner.h"
#include "platform/desktop/HouseAdClient.h"
#include "platform/desktop/HouseAdInterstitial.h"
#include "platform/headless/Driver.h"
#include "scenes/GameScenes.h"
#include "unit/support/FakeHttp.h"

// The whole game on the driver, its HTTP answered by a made-up notice server.
class AdsFixture : public ::testing::Test {
protected:
    static constexpr const char* kRoot = "http://ads.test/";

    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps tests apart; leftovers
        // are removed, so the first launch finds no data.
        dir = std::filesystem::temp_directory_path() /
              ("hamster-ads-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        http.route("houseAd_index?slot=banner", 200, R"([{"id":"1","image":"houseAd_image?id=1","link_url":"https://example.com/b"}])");
        http.route("houseAd_index?slot=interstitial", 200, R"([{"id":"2","image":"houseAd_image?id=2","link_url":"https://example.com/i"}])");
        http.route("houseAd_index?slot=dialog", 200, R"([{"id":"3","image":"houseAd_image?id=3","link_url":"https://example.com/d"}])");
        for (const char* id : {"1", "2", "3"}) http.route(std::string("houseAd_image?id=") + id, 200, tinyPng(320, 50));
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(dir);
    }

    // A first launch, greeted, with the ad-type reply and the ads' pictures answered.
    void launch(bool devBuild = false) {
        DriverOptions o;
        o.dataDir = dir.string();
        o.now = "2024-01-01T00:00:00Z";
        o.assetDir = HAMSTER_ASSET_DIR;
        o.registerScenes = GameScenes::registerAll;
        o.bootScene = GameScenes::kBoot;
        o.snapshot = GameScenes::snapshot;
        o.server = kRoot;
        o.devBuild = devBuild;
        driver = std::make_unique<Driver>(o, [](const std::string&) {});
        ASSERT_TRUE(driver->ok());
        // Set before the first command runs, so the requests made from those frames on reach the
        // fake client.
        driver->platform().http = &http;
        run("frames 12");   // a first launch passes through the "push" scene
        while (!driver->dialogs().open().empty()) ASSERT_TRUE(driver->exec("answer positive"));
        settle();
    }
    // Replies come in, and the frames they resume run.
    void settle() {
        // More than one round, since a reply can lead to another request, as an ad list does to
        // its picture.
        for (int i = 0; i < 3; ++i) {
            http.answer();
            run("frames 1");
        }
    }
    void run(const std::string& script) {
        std::istringstream in(script);
        // A failed ASSERT leaves only run(), so the rest of the script is skipped but the calling
        // test goes on.
        for (std::string line; std::getline(in, line);) ASSERT_TRUE(driver->exec(line)) << line << "\n" << lastError();
    }
    std::string lastError() const {
        for (auto it = driver->events().rbegin(); it != driver->events().rend(); ++it)
            if ((*it)["event"] == "error") return (*it)["text"];
        return "";
    }
    // The `what` of every ad event so far, with its unit after a space when it has one.
    std::vector<std::string> adCalls() const {
        std::vector<std::string> out;
        for (const auto& e : driver->events())
            if (e["event"] == "ad") out.push_back(e["what"].get<std::string>() + (e.contains("unit") ? " " + e["unit"].get<std::string>() : ""));
        return out;
    }
    size_t count(const std::string& what) const {
        size_t n = 0;
        // The space keeps a longer event name from matching: "banner.create" counts "banner.create
        // x" but not "banner.created".
        for (const std::string& c : adCalls()) n += c == what || c.rfind(what + " ", 0) == 0 ? 1 : 0;
        return n;
    }
    bool logged(const std::string& line) const {
        for (const auto& e : driver->events())
            if (e["event"] == "log" && e["text"] == line) return true;
        return false;
    }
    // Usable only once launch() has brought up a game that holds an AdManager.
    AdManager& ads() { return *driver->engine().find<AdManager>(); }

    std::filesystem::path dir;
    // Declared before the driver, whose platform points to it, and so destroyed after it.
    FakeHttp http{kRoot};
    std::unique_ptr<Driver> driver;
};
