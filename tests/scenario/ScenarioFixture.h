#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/DialogQueue.h"
#include "platform/headless/Driver.h"
#include "scenes/GameScenes.h"
#ifdef HAMSTER_HAVE_SDL
#include "platform/sdl/SdlBackend.h"
#endif

// A whole game on the headless driver with its own data folder.
class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("hamster-scenario-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        driver.reset();
        std::filesystem::remove_all(dir);
    }

    void launch(const std::string& lang = "en", const std::string& now = "2024-01-01T00:00:00Z",
                const std::string& tz = "UTC") {
        launchWith(gameOptions(lang, now, tz));
    }
    // The whole game on this test's data folder and server, as launch() starts it.
    DriverOptions gameOptions(const std::string& lang = "en", const std::string& now = "2024-01-01T00:00:00Z",
                              const std::string& tz = "UTC") const {
        DriverOptions o;
        o.dataDir = dir.string();
        o.lang = lang;
        o.now = now;
        o.tz = tz;
        o.assetDir = HAMSTER_ASSET_DIR;
        o.registerScenes = GameScenes::registerAll;
        o.bootScene = GameScenes::kBoot;
        o.snapshot = GameScenes::snapshot;
        o.server = server;
#ifdef HAMSTER_HAVE_SDL
        if (drawCaptures) o.offscreenRenderer = SdlBackend::createOffscreen;
#endif
        return o;
    }
    void launchWith(const DriverOptions& o) {
        // The old driver ends first, so the data folder is no longer in use by it.
        driver.reset();
        driver = std::make_unique<Driver>(o, [](const std::string&) {});
        ASSERT_TRUE(driver->ok());
    }

    // Runs commands, one a line; every one must succeed.
    void run(const std::string& script) {
        std::istringstream in(script);
        for (std::string line; std::getline(in, line);)
            ASSERT_TRUE(driver->exec(line)) << line << "\n" << lastError();
    }

    nlohmann::json snap() { return driver->snapshot(); }

    std::vector<nlohmann::json> events(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : driver->events())
            if (e["event"] == kind) out.push_back(e);
        return out;
    }
    // The requests of everything but the ads, which fetch their configuration and pictures on a
    // schedule of their own.
    std::vector<nlohmann::json> requestsBesidesAds() const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events("http")) {
            const std::string url = e["url"];
            if (url.find("/adType_index") == std::string::npos && url.find("/houseAd_") == std::string::npos)
                out.push_back(e);
        }
        return out;
    }
    std::vector<std::string> sounds(const std::string& kind = "se") const {
        std::vector<std::string> out;
        for (const auto& e : events("sound"))
            if (e["kind"] == kind) out.push_back(e["name"]);
        return out;
    }
    std::string lastError() const {
        auto e = events("error");
        return e.empty() ? "" : e.back().dump();
    }
    // Answers every open dialog positively (the greetings of a first launch, for example).
    void answerAll() {
        while (!driver->dialogs().open().empty()) ASSERT_TRUE(driver->exec("answer positive"));
    }
    // A first launch, greeted and settled. It passes the "push" scene for 0.1 s on its way.
    void settledFirstLaunch(const std::string& lang = "en") {
        launch(lang);
        run(kFirstLaunchFrames);
        answerAll();
    }
    // Frames of a first launch that bring it into the main scene and through its first frames.
    static constexpr const char* kFirstLaunchFrames = "frames 12";

    std::filesystem::path dir;
    std::string server;   // set before launch: the notice server's root; empty: offline
    std::unique_ptr<Driver> driver;
    bool drawCaptures = true;   // false: the driver has no renderer for screenshots
};
