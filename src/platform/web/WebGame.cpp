#include "platform/web/WebGame.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "platform/DialogQueue.h"
#include "platform/Platform.h"
#include "platform/desktop/DialogOverlay.h"
#include "platform/desktop/SettingsNotice.h"
#include "platform/web/Bridge.h"
#include "platform/web/BrowserInfo.h"
#include "platform/web/FramePacer.h"
#include "platform/web/WebBackend.h"
#include "platform/web/WebClock.h"
#include "platform/web/WebServices.h"
#include "platform/web/WebSettings.h"

namespace {
// One game a page; it lives until the page goes.
struct RunningGame {
    WebGameOptions options;
    std::unique_ptr<WebBackend> backend;
    std::unique_ptr<WebSettings> settings;
    DialogQueue dialogs;
    WebClock clock;
    std::unique_ptr<Random> random;
    WebServices services;
    Platform platform;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<DialogOverlay> overlay;
    std::unique_ptr<FramePacer> pacer;
    double lastMs = -1;
    bool quit = false;
    bool pictureTold = false;
    bool firstFrameTold = false;
    bool wholeFrameTold = false;
    bool inFrame = false;  // in an animation frame's callback
};
RunningGame* running = nullptr;

void tellFirstFrame() {
    // Read by the page's tests and benchmarks: the time from navigation to the first frame.
    EM_ASM({ if (window.hamsterFirstFrameMs === undefined) window.hamsterFirstFrameMs = performance.now(); });
}

// And to the first picture of any scene: on a first launch the short "push" scene comes first, and
// the page fetches the main scene's pictures in its wait, once it is on the screen.
void tellFirstPicture() {
    EM_ASM({
        if (window.hamsterFirstPictureMs !== undefined) return;
        window.hamsterFirstPictureMs = performance.now();
        if (window.hamsterAfterFirstPicture) setTimeout(window.hamsterAfterFirstPicture, 0);
    });
}

// And to the first frame that showed every picture of the screen, which is what the player waits for.
void tellWholeFrame() {
    EM_ASM({ if (window.hamsterWholeFrameMs === undefined) window.hamsterWholeFrameMs = performance.now(); });
}

void markFrame(RunningGame& g) {
    if (!g.firstFrameTold) {
        g.firstFrameTold = true;
        tellFirstFrame();
    }
    if (!g.wholeFrameTold && hamsterCanvasFrameWhole()) {
        g.wholeFrameTold = true;
        tellWholeFrame();
        hamsterCanvasFetchLater();
    }
}

double frameStep(const RunningGame& g) { return 1.0 / std::max(1, g.engine->targetFrameRate); }

void runFrame(RunningGame& g, double step) {
    g.services.poll();
    const bool inMainScene = g.engine->scenes().currentName() == g.options.mainScene;
    g.engine->frame(step);
    if (g.engine->frameDrawn() && !g.pictureTold) {
        g.pictureTold = true;
        tellFirstPicture();
    }
    if (inMainScene && g.engine->frameDrawn()) markFrame(g);
}

EM_BOOL tick(double nowMs, void*) {
    RunningGame& g = *running;
    if (g.quit) return EM_FALSE;
    const double step = frameStep(g);
    if (!g.pacer) g.pacer = std::make_unique<FramePacer>(step);
    const double elapsed = g.lastMs < 0 ? 0 : (nowMs - g.lastMs) / 1000.0;
    g.lastMs = nowMs;
    g.inFrame = true;
    for (int n = g.pacer->due(elapsed); n > 0 && !g.quit; --n) runFrame(g, step);
    g.inFrame = false;
    if (g.quit) {
        Debug::log("the game quit; frames run: " + std::to_string(g.engine->frameCount()) +
                   ", drawn: " + std::to_string(g.engine->framesDrawn()));
        g.engine->applicationPause(true);
        return EM_FALSE;
    }
    return EM_TRUE;
}
}  // namespace

void WebGame::markAssets(const std::vector<std::string>& files) {
    std::string lines;
    for (const std::string& file : files) lines += file + "\n";
    hamsterFilesMark(kAssetRoot, lines.c_str());
}

void WebGame::start(WebGameOptions options) {
    if (running) return;
    running = new RunningGame();
    RunningGame& g = *running;
    g.options = std::move(options);
    markAssets(g.options.assetFiles);
    Resources::setRoot(kAssetRoot);
    Debug::setSink([](Debug::Level level, const std::string& text) {
        const bool inFrame = running && running->inFrame;
        hamsterConsoleLine(level == Debug::Level::Error ? kConsoleError : inFrame ? kConsoleFrameLine : kConsoleLine,
                           text.c_str());
    });

    g.backend = std::make_unique<WebBackend>();
    g.settings = std::make_unique<WebSettings>(WebSettings::kPrefix);
    g.random = std::make_unique<Random>(std::random_device{}());
    g.platform.settings = g.settings.get();
    g.platform.dialogs = &g.dialogs;
    g.platform.clock = &g.clock;
    g.platform.random = g.random.get();
    g.platform.system.language = BrowserInfo::language();
    g.platform.system.devBuild = BrowserInfo::flag("dev-build");
    g.platform.dataDir = "/data";
    std::error_code ec;
    std::filesystem::create_directories(g.platform.dataDir, ec);
    g.services.attach(g.platform, *g.backend, g.clock);
    g.platform.quit = [] { running->quit = true; };
    const bool japanese = g.platform.system.isJapanese();
    g.settings->setNoticeListener(
        [japanese](const WebSettings::Notice& notice) { SettingsNotice::show(notice, running->dialogs, japanese); });

    g.engine = std::make_unique<Engine>(*g.backend, g.platform);
    g.engine->random = g.random.get();
    g.engine->onQuitRequested = g.platform.quit;
    g.overlay = std::make_unique<DialogOverlay>(g.dialogs);
    // A dialog that opens while the share panel or an ad is up comes above it.
    g.services.addOverlays(*g.engine);
    g.engine->addOverlay(g.overlay.get());
    g.options.registerScenes(*g.engine);
    g.engine->loadSceneNow(g.options.bootScene);
    // The boot scene's frame runs now rather than at the next animation frame, so that the scene
    // it loads is drawn at that frame already (the first animation frame runs one frame).
    runFrame(g, frameStep(g));
    if (!g.quit) emscripten_request_animation_frame_loop(tick, nullptr);
}

extern "C" {
// The page went to the background or came back. Called by the page at once, since a hidden page
// gets no animation frames: the game's background hook must not wait for the page's return.
EMSCRIPTEN_KEEPALIVE void hamsterWebVisibility(int hidden) {
    if (!running || !running->engine || running->quit) return;
    running->engine->applicationPause(hidden != 0);
    if (!hidden) running->engine->markDirty();
}

EMSCRIPTEN_KEEPALIVE double hamsterWebFramesRun() { return running ? double(running->engine->frameCount()) : 0; }
EMSCRIPTEN_KEEPALIVE double hamsterWebFramesDrawn() { return running ? double(running->engine->framesDrawn()) : 0; }
}
