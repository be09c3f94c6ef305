#include "app/DesktopGame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <mutex>
#include <random>

#include "engine/Debug.h"

bool DesktopOptions::parseSize(const std::string& text, int* width, int* height) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x') return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

#ifdef HAMSTER_HAVE_SDL
#include <SDL.h>

#include "app/QuickExit.h"
#include "app/WindowScript.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "platform/DialogQueue.h"
#include "platform/Platform.h"
#include "platform/desktop/CodePages.h"
#include "platform/desktop/DesktopHttpClient.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/HeldHttpClient.h"
#include "core/Define.h"
#include "platform/desktop/DialogOverlay.h"
#include "platform/desktop/HouseAdClient.h"
#include "platform/desktop/RepeatCollapser.h"
#include "platform/desktop/SettingsNotice.h"
#include "platform/desktop/SharePanel.h"
#include "platform/desktop/SqliteSettings.h"
#include "platform/desktop/SystemClock.h"
#include "platform/desktop/UserFolders.h"
#include "platform/desktop/XdgUrlOpener.h"
#include "platform/headless/ScriptCommand.h"
#include "platform/desktop/XdgUserDirs.h"
#include "platform/sdl/FrameLimiter.h"
#include "platform/sdl/PagePrefault.h"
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

std::string dataFolder(const DesktopOptions& o) { return o.dataDir ? *o.dataDir : UserFolders::data(); }

// Earlier builds kept the settings one folder deeper (hamster/hamster): bring them up once.
void moveEarlierSettings(const std::string& dir) {
    namespace fs = std::filesystem;
    const std::string now = SqliteSettings::defaultPathIn(dir), before = SqliteSettings::defaultPathIn(dir + "/hamster");
    std::error_code ec;
    if (fs::exists(now, ec) || !fs::exists(before, ec)) return;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (fs::exists(before + suffix, ec)) fs::rename(before + suffix, now + suffix, ec);
    Debug::log("settings: moved " + before + " to " + now);
}

// The reminder helper is built beside the game.
std::string helperPath() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path(".") : exe.parent_path()).string() + "/hamster-reminder";
}

// Log lines go to stderr and to a file in the user's state folder, a run of one line as the line
// and a count. The sink lives until exit, so a run at the end still gets its count. Workers log
// too (the settings store's open, a font copy), so lines are written one at a time.
std::function<void()> installLog() {
    std::error_code ec;
    std::filesystem::create_directories(UserFolders::state(), ec);
    auto file = std::make_shared<std::ofstream>(UserFolders::state() + "/hamster.log", std::ios::app);
    auto log = std::make_shared<RepeatCollapser>([file](const std::string& line) {
        std::cerr << line << '\n';
        if (*file) *file << line << '\n' << std::flush;
    });
    auto writing = std::make_shared<std::mutex>();
    Debug::setSink([log, writing](Debug::Level level, const std::string& text) {
        std::lock_guard<std::mutex> one(*writing);
        log->line(level == Debug::Level::Error ? "error: " + text : text);
    });
    // Writes the count of a run of repeats now, for an end that leaves the sink undone.
    return [log, writing] {
        std::lock_guard<std::mutex> one(*writing);
        log->flush();
    };
}

// SQLite's open and check of the store need nothing of SDL's, so a store that is there and sound
// is opened beside the window's opening (started by the backend once SDL's video is up). That open writes
// nothing, so a window that turns out to have no display has changed nothing; anything else (a
// first launch, earlier settings to move, a damaged store) is opened once the window is sure.
std::future<std::unique_ptr<SqliteSettings>> openIntactAside(const std::string& dir) {
    return std::async(std::launch::async, [dir] { return SqliteSettings::openIntact(SqliteSettings::defaultPathIn(dir)); });
}

std::unique_ptr<SqliteSettings> openSettings(const std::string& dir, bool moveEarlier) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (moveEarlier) moveEarlierSettings(dir);
    return SqliteSettings::open(SqliteSettings::defaultPathIn(dir));
}

// SDL falls back to its offscreen driver when there is no display: the game would run unseen.
bool invisible() {
    const char* chosen = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string driver = chosen ? chosen : "";
    return (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked);
}
}  // namespace

int DesktopGame::run(const DesktopOptions& o) {
    // A script that cannot be played is refused before anything is created.
    WindowScript script;
    std::string problem;
    if (!o.script.empty() && !script.load(o.script, problem)) {
        std::cerr << "hamster: " << problem << '\n';
        return 2;
    }
    if (!o.screenshotPath.empty()) {
        if (auto why = ScriptCommand::unwritablePath(o.screenshotPath)) {
            std::cerr << "hamster: --screenshot " << o.screenshotPath << ": " << *why << '\n';
            return 2;
        }
        script.screenshotAt(o.screenshotAfter, o.screenshotPath);
    }

    const std::function<void()> finishLog = installLog();
    const std::string dir = dataFolder(o);
    std::future<std::unique_ptr<SqliteSettings>> opening;
    SdlOptions sdl;
    sdl.besideWindow = [&opening, &dir] { opening = openIntactAside(dir); };
    sdl.width = o.width;
    sdl.height = o.height;
    sdl.softwareRenderer = o.softwareRenderer;
    // The bake run leaves the user's cache alone, so that everything it draws is rasterised afresh.
    sdl.pictureCache = o.bakePictures.empty() ? UserFolders::cache() + "/pictures" : std::string();
    sdl.fontCache = o.bakePictures.empty() ? UserFolders::cache() + "/fonts" : std::string();
    sdl.drawPathFile = o.bakePictures.empty() ? UserFolders::cache() + "/draw-path.txt" : std::string();
    sdl.shippedPictures = o.assetDir + "/pictures";
    sdl.bakePictures = o.bakePictures;
    auto backend = SdlBackend::create(sdl);
    if (!backend) return 1;
    if (invisible()) {
        Debug::logError(std::string("no display to show the window on (SDL chose its ") + SDL_GetCurrentVideoDriver() +
                        " driver): run it in a desktop session or under xvfb-run, or use --headless");
        return 1;
    }
    auto settings = opening.valid() ? opening.get() : nullptr;
    if (!settings) settings = openSettings(dir, !o.dataDir);
    if (!settings) return 1;
    // Loading the libraries, reading the options and opening the window, the renderer and the
    // settings ran code that runs once, and the kernel mapped much more of each library around it:
    // none of that is kept resident for the hours a window stays open.
    // The first frame writes every page of the window's surface, a page fault each (about 3 ms
    // here): the same worker maps them ahead, once the code pages have gone, so that the two
    // never add up to a higher peak of memory.
    const auto [surface, surfaceBytes] = backend->windowSurfaceMemory();
    CodePages::releaseInBackground([surface, surfaceBytes] { PagePrefault::now(surface, surfaceBytes); });
    // Until the first picture is up, what the game writes is kept in memory and then written in
    // one go (a save asked for meanwhile is done then): the log's first sync after a launch would
    // otherwise hold up that picture. Nothing is lost at an exit before it, which writes it all.
    settings->beginBatch();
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
    DesktopHttpClient http;
    HeldHttpClient heldHttp(http);
    platform.http = &heldHttp;
    SharePanel::Services shareServices;
    shareServices.clipboard = backend.get();
    shareServices.clock = &clock;
    shareServices.picturesFolder = XdgUserDirs::picturesFolder;
    shareServices.openFolder = [&urls](const std::string& folder) { return urls.openFolder(folder); };
    shareServices.japanese = o.lang.value_or(systemLanguage()) == "ja";
    SharePanel sharePanel(shareServices);
    platform.shareSheet = &sharePanel;
    DesktopNotificationService notifications({dir, o.assetDir, helperPath(), o.reminderDelayScale}, clock);
    // The build's bake run is no player's game: it leaves no reminders and no autostart entry.
    if (o.bakePictures.empty()) platform.notifications = &notifications;
    platform.system.language = o.lang.value_or(systemLanguage());
    platform.system.devBuild = o.devBuild;
    SettingsNotice::attach(*settings, dialogs, platform.system.isJapanese());
    platform.dataDir = dir;
    platform.serverRoot = o.server;
    platform.quit = [&quit] { quit = true; };
    Resources::setRoot(o.assetDir);

    // The ad networks of a phone are house ads from the notice server here. They outlive the
    // engine, whose ad units refer to them.
    HouseAdClient::Services adServices;
    adServices.loading.http = [&platform] { return platform.http; };
    adServices.loading.serverRoot = [] { return Define::SERVER_NOTICE_ROOT_URL; };
    adServices.loading.folder = UserFolders::cache() + "/house-ads";
    adServices.urls = &urls;
    HouseAdClient houseAds(adServices);
    platform.ads = &houseAds;
    platform.dialogAds = &houseAds;

    Engine engine(*backend, platform);
    engine.random = &random;
    engine.onQuitRequested = platform.quit;
    DialogOverlay overlay(dialogs);
    // A dialog that opens while the share panel is up comes above it.
    engine.addOverlay(&sharePanel);
    engine.addOverlay(&houseAds);
    engine.addOverlay(&overlay);
    GameScenes::registerAll(engine);
    engine.loadSceneNow(GameScenes::kBoot);

    script.attach(engine, dialogs, *backend);
    script.attachAds(houseAds);

    FrameLimiter limiter(engine.targetFrameRate);
    // What the first picture does not need comes right after it: the writes held since the
    // launch, the requests asked for meanwhile, then the sound device (the music, already
    // started, sounds from then on). It is not game time: the next frame's step is what it would
    // have been without it.
    bool started = false;
    auto finishStart = [&] {
        if (started) return;
        started = true;
        const auto begun = std::chrono::steady_clock::now();
        settings->endBatch();
        heldHttp.letGo();
        backend->openAudio();
        limiter.leaveOut(std::chrono::steady_clock::now() - begun);
    };
    // Leaving before any picture: the held writes are written first, for the save that follows.
    auto endHeldWrites = [&] {
        if (!started) settings->endBatch();
        started = true;
    };
    // Once all is saved, the process ends without the teardown (QuickExit): the store is closed
    // first (SQLite then moves its log into the file), a font copy finished and the log's last
    // count of repeats written.
    auto leave = [&](int status) {
        if (!QuickExit::allowed()) return status;
        backend->finishWrites();
        settings.reset();
        finishLog();
        QuickExit::now(status);
    };
    double elapsed = 0;
    while (!quit && !script.finished()) {
        double dt = limiter.waitForNextFrame();
        elapsed += dt;
        script.beforeFrame(elapsed);
        // Replies that arrived since the last frame are handed to their tasks; nothing waits here.
        heldHttp.poll();
        const std::string scene = engine.scenes().currentName();
        const bool inMainScene = scene == DefaultScene::kName;
        engine.frame(dt);
        // The boot scene only passes through: the scene it opens is run at once rather than a
        // frame later, each frame still one frame's time for the game.
        if (scene == GameScenes::kBoot && engine.scenes().currentName() != scene) limiter.restart();
        // The first frame the player sees is the main scene's; the boot scene only passes through.
        if (o.firstFrameExit && inMainScene) {
            // The start-up benchmark reads this line the way it reads the bare SDL baseline's.
            std::cout << "first_frame_us " << ProcessClock::sinceStartUs(-1) << std::endl;
            finishStart();
            return leave(0);
        }
        if (engine.framesDrawn() > 0) finishStart();
        if (o.seconds > 0 && elapsed >= o.seconds) break;
    }
    Debug::log("frames run: " + std::to_string(engine.frameCount()) + ", drawn: " + std::to_string(engine.framesDrawn()));
    endHeldWrites();
    // What the player leaves is kept first; then, closing the window being leaving the game as
    // going to the background is on a phone, the reminders are written and their helper started,
    // without waiting for its answer.
    settings->save();
    notifications.leaving();
    engine.applicationPause(true);
    return leave(script.failed() ? 2 : 0);
}
#else
int DesktopGame::run(const DesktopOptions&) {
    std::cerr << "this build has no window; use --headless\n";
    return 1;
}
#endif
