// The hamster game: the desktop window, or the headless driver with --headless.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/DesktopGame.h"
#ifdef HAMSTER_HAVE_SDL
#include "platform/sdl/DrawPath.h"
#endif
#include "platform/headless/Driver.h"
#include "platform/headless/ScriptCommand.h"
#include "scenes/GameScenes.h"
#ifdef HAMSTER_HAVE_SDL
#include "platform/sdl/SdlBackend.h"
#endif

namespace {
std::string exeDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : p.parent_path().string();
}

// The build folder keeps the assets beside the game; an install keeps them in the data folder of
// the game's own prefix (bin/../share/hamster), wherever that prefix was put.
std::string defaultAssetDir() {
    std::error_code ec;
    for (const std::string& dir : {exeDir() + "/assets", exeDir() + "/" + HAMSTER_INSTALLED_ASSETS}) {
        if (std::filesystem::is_directory(dir, ec)) return std::filesystem::path(dir).lexically_normal().string();
    }
    return exeDir() + "/assets";
}

// Option problems end the process as the driver's errors do: status 2 and one line saying why.
int optionError(const std::string& text) {
    std::cerr << "hamster: " << text << " (see --help)\n";
    return 2;
}

int runHeadless(DriverOptions options, const std::string& script) {
    options.registerScenes = GameScenes::registerAll;
    options.bootScene = GameScenes::kBoot;
    options.snapshot = GameScenes::snapshot;
    // The events go to standard output as they happen; a run of game hours keeps none of them.
    options.keepEvents = false;
    // Nobody sees these frames; a captured one is drawn all the same.
    options.drawFrames = false;
    auto print = [](const std::string& line) { std::cout << line << '\n' << std::flush; };
    // A script file is checked whole before the game launches; standard input line by line.
    std::vector<ScriptCommand> commands;
    std::string problem;
    if (script != "-" && !ScriptCommand::parseFile(script, commands, problem)) {
        print(Driver::errorEvent(problem));
        return 2;
    }
    for (const ScriptCommand& c : commands)
        if (!Driver::plays(c)) {
            print(Driver::errorEvent(script + ": " + ScriptCommand::verbName(c.verb) + " is for window scripts: " + c.line));
            return 2;
        }
    Driver driver(std::move(options), print);
    if (!driver.ok()) return 2;
    return script == "-" ? driver.run(std::cin) : driver.run(commands);
}
}  // namespace

int main(int argc, char** argv) {
#ifdef HAMSTER_HAVE_SDL
    if (auto status = DrawPath::runProbeIfAsked()) return *status;
#endif
    CLI::App cli{"A pet hamster in a cage"};
    bool headless = false;
    DriverOptions d;
    DesktopOptions w;
    std::string script = "-";
    std::optional<std::string> lang, now, dataDir;
    std::optional<uint64_t> seed;
    std::string windowSize;
    cli.add_flag("--headless", headless, "Run the headless driver instead of the window");
    cli.add_option("--data-dir", dataDir, "Folder of the saved settings");
    cli.add_option("--lang", lang, "System language")->check(CLI::IsMember({"ja", "en"}));
    cli.add_option("--seed", seed, "Seed of every random draw");
    cli.add_option("--server", d.server, "Root address of the notice server, ending in /");
    cli.add_flag("--dev-build", d.devBuild, "Report a development build");
    // Options of one mode only; giving one to the other mode is an error rather than ignored.
    std::vector<CLI::Option*> headlessOnly{
        cli.add_option("--script", script, "Driver commands (- for standard input), headless only"),
        cli.add_option("--now", now, "Device clock at launch (ISO 8601 with a zone), headless only"),
        cli.add_option("--tz", d.tz, "Device time zone (IANA name), headless only"),
        cli.add_option("--fps", d.fps, "Frames per second of the driver's wait, headless only")->check(CLI::Range(1, 1000)),
    };
    std::vector<CLI::Option*> windowOnly{
        cli.add_flag("--software", w.softwareRenderer, "Use the software renderer"),
        cli.add_option("--seconds", w.seconds, "Quit after this many seconds")->check(CLI::NonNegativeNumber),
        cli.add_option("--screenshot", w.screenshotPath, "Write a PNG of the window after --screenshot-after seconds"),
        cli.add_option("--screenshot-after", w.screenshotAfter, "Seconds before the screenshot")->check(CLI::NonNegativeNumber),
        cli.add_flag("--first-frame-exit", w.firstFrameExit, "Print the microseconds from process start to the first frame, then exit"),
        cli.add_option("--script-window", w.script, "Driver commands played in the window as a player's clicks"),
        cli.add_option("--window-size", windowSize, "Size of the window in pixels, WxH (default 540x960)")
            ->check(CLI::Validator(
                [](std::string& v) { return DesktopOptions::parseSize(v, nullptr, nullptr) ? "" : "expected WxH, e.g. 540x960"; },
                "WxH")),
        cli.add_option("--reminder-delay-scale", w.reminderDelayScale, "Tests only: shorten every reminder's delay by this factor")
            ->check(CLI::Range(1e-9, 1.0))
            ->group(""),
        cli.add_option("--bake-pictures", w.bakePictures, "Write every picture rasterised into this folder (the build's bake step)")
            ->group(""),
    };
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        return optionError(e.what());
    }
    for (CLI::Option* o : headless ? windowOnly : headlessOnly)
        if (o->count() > 0) return optionError(o->get_name() + (headless ? " is for the window, not --headless" : " needs --headless"));

    std::string assets = defaultAssetDir();
    if (headless) {
        if (!dataDir) return optionError("--data-dir is required with --headless");
        d.dataDir = *dataDir;
        d.lang = lang.value_or("en");
        d.now = now;
        d.seed = seed.value_or(1);
        d.assetDir = assets;
#ifdef HAMSTER_HAVE_SDL
        d.offscreenRenderer = SdlBackend::createOffscreen;
#endif
        return runHeadless(std::move(d), script);
    }
    w.dataDir = dataDir;
    w.lang = lang;
    w.seed = seed;
    w.server = d.server;
    w.devBuild = d.devBuild;
    w.assetDir = assets;
    if (!windowSize.empty()) DesktopOptions::parseSize(windowSize, &w.width, &w.height);
    return DesktopGame::run(w);
}
