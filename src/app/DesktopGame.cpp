#include "app/DesktopGame.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "engine/Debug.h"

#ifdef HAMSTER_HAVE_SDL
#include <SDL.h>

#include "app/WindowScript.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "platform/DialogQueue.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/DialogOverlay.h"
#include "platform/desktop/SqliteSettings.h"
#include "platform/desktop/SystemClock.h"
#include "platform/desktop/XdgUrlOpener.h"
#include "platform/sdl/FrameLimiter.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/ProcessClock.h"
#include "platform/sdl/SdlBackend.h"
#include "scenes/DefaultScene.h"
#include "scenes/GameScenes.h"

namespace {
std::string systemLanguage() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return std::string(v).rfind("ja", 0) == 0 ? "ja" : "en";
    }
    return "en";
}

std::string stateFolder() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && *xdg ? xdg : std::string(home ? home : ".") + "/.local/state";
    return base + "/hamster";
}

std::string dataFolder(const DesktopOptions& o) {
    if (o.dataDir) return *o.dataDir;
    char* pref = SDL_GetPrefPath("hamster", "hamster");
    std::string dir = pref ? pref : "./data";
    SDL_free(pref);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// The reminder helper is built beside the game.
std::string helperPath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : exe.parent_path()).string() + "/hamster-reminder";
}

// Log lines go to stderr and to a file in the user's state folder.
void installLog() {
    std::error_code ec;
    std::filesystem::create_directories(stateFolder(), ec);
    auto file = std::make_shared<std::ofstream>(stateFolder() + "/hamster.log", std::ios::app);
    Debug::setSink([file](Debug::Level level, const std::string& text) {
        const char* tag = level == Debug::Level::Error ? "error: " : "";
        std::cerr << tag << text << '\n';
        if (*file) *file << tag << text << '\n' << std::flush;
    });
}
}  // namespace

int DesktopGame::run(const DesktopOptions& o) {
    installLog();
    SdlOptions sdl;
    sdl.softwareRenderer = o.softwareRenderer;
    sdl.pictureCache = RasterCache::defaultFolder();
    auto backend = SdlBackend::create(sdl);
    if (!backend) return 1;
    std::string dir = dataFolder(o);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto settings = SqliteSettings::open(SqliteSettings::defaultPathIn(dir));
    if (!settings) return 1;
    DialogQueue dialogs;
    SystemClock clock;
    Random random(o.seed ? *o.seed : std::random_device{}());
    XdgUrlOpener urls;
    bool quit = false;
    Platform platform;
    platform.settings = settings.get();
    platform.dialogs = &dialogs;
    platform.clock = &clock;
    platform.random = &random;
    platform.urls = &urls;
    DesktopNotificationService notifications({dir, o.assetDir, helperPath(), o.reminderDelayScale}, clock);
    platform.notifications = &notifications;
    platform.system.language = o.lang.value_or(systemLanguage());
    platform.system.devBuild = o.devBuild;
    platform.dataDir = dir;
    platform.serverRoot = o.server;
    platform.quit = [&quit] { quit = true; };
    Resources::setRoot(o.assetDir);

    Engine engine(*backend, platform);
    DialogOverlay overlay(dialogs);
    engine.addOverlay(&overlay);
    GameScenes::registerAll(engine);
    engine.loadSceneNow(GameScenes::kBoot);

    WindowScript script(engine, dialogs, *backend);
    if (!o.script.empty() && !script.load(o.script)) return 2;
    if (!o.screenshotPath.empty()) script.screenshotAt(o.screenshotAfter, o.screenshotPath);

    FrameLimiter limiter(engine.targetFrameRate);
    double elapsed = 0;
    while (!quit && !script.finished()) {
        double dt = limiter.waitForNextFrame();
        elapsed += dt;
        script.beforeFrame(elapsed);
        const bool inMainScene = engine.scenes().currentName() == DefaultScene::kName;
        engine.frame(dt);
        // The first frame the player sees is the main scene's; the boot scene only passes through.
        if (o.firstFrameExit && inMainScene) {
            // The start-up benchmark reads this line the way it reads the bare SDL baseline's.
            std::cout << "first_frame_us " << ProcessClock::sinceStartUs(-1) << std::endl;
            return 0;
        }
        if (o.seconds > 0 && elapsed >= o.seconds) break;
    }
    // Closing the window is leaving the game, as going to the background is on a phone.
    engine.applicationPause(true);
    settings->save();
    return script.failed() ? 2 : 0;
}
#else
int DesktopGame::run(const DesktopOptions&) {
    std::cerr << "this build has no window; use --headless\n";
    return 1;
}
#endif
