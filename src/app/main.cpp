// The hamster game: the desktop window, or the headless driver with --headless.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/DesktopGame.h"
#include "platform/headless/Driver.h"

namespace {
std::string exeDir() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : p.parent_path().string();
}

std::string defaultAssetDir() {
    std::string beside = exeDir() + "/assets";
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside;
#ifdef HAMSTER_ASSET_DIR
    return HAMSTER_ASSET_DIR;
#else
    return beside;
#endif
}

int runHeadless(const DriverOptions& options, const std::string& script) {
    Driver driver(options, [](const std::string& line) { std::cout << line << '\n' << std::flush; });
    if (!driver.ok()) return 2;
    if (script == "-") return driver.run(std::cin);
    std::ifstream in(script);
    if (!in) {
        std::cerr << "cannot read script " << script << '\n';
        return 2;
    }
    return driver.run(in);
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"A pet hamster in a cage"};
    bool headless = false;
    DriverOptions d;
    DesktopOptions w;
    std::string script = "-";
    std::optional<std::string> lang, now, dataDir;
    std::optional<uint64_t> seed;
    cli.add_flag("--headless", headless, "Run the headless driver instead of the window");
    cli.add_option("--data-dir", dataDir, "Folder of the saved settings");
    cli.add_option("--script", script, "Driver commands (- for standard input)");
    cli.add_option("--lang", lang, "System language")->check(CLI::IsMember({"ja", "en"}));
    cli.add_option("--now", now, "Device clock at launch (ISO 8601 with a zone), headless only");
    cli.add_option("--tz", d.tz, "Device time zone (IANA name), headless only");
    cli.add_option("--seed", seed, "Seed of every random draw");
    cli.add_option("--fps", d.fps, "Frames per second of the driver's wait")->check(CLI::Range(1, 1000));
    cli.add_option("--server", d.server, "Root address of the notice server, ending in /");
    cli.add_flag("--dev-build", d.devBuild, "Report a development build");
    cli.add_flag("--software", w.softwareRenderer, "Use the software renderer");
    cli.add_option("--seconds", w.seconds, "Quit after this many seconds (window only)");
    cli.add_option("--screenshot", w.screenshotPath, "Write a PNG of the window after --screenshot-after seconds");
    cli.add_option("--screenshot-after", w.screenshotAfter, "Seconds before the screenshot");
    cli.add_flag("--first-frame-exit", w.firstFrameExit, "Print the microseconds from process start to the first frame, then exit");
    cli.add_option("--script-window", w.script, "Driver-like commands played in the window (button, tap, answer, wait)");
    cli.add_option("--reminder-delay-scale", w.reminderDelayScale, "Tests only: shorten every reminder's delay by this factor")
        ->check(CLI::Range(1e-9, 1.0));
    CLI11_PARSE(cli, argc, argv);

    std::string assets = defaultAssetDir();
    if (headless) {
        if (!dataDir) {
            std::cerr << "--data-dir is required with --headless\n";
            return 2;
        }
        d.dataDir = *dataDir;
        d.lang = lang.value_or("en");
        d.now = now;
        d.seed = seed.value_or(1);
        d.assetDir = assets;
        return runHeadless(d, script);
    }
    w.dataDir = dataDir;
    w.lang = lang;
    w.seed = seed;
    w.server = d.server;
    w.devBuild = d.devBuild;
    w.assetDir = assets;
    return DesktopGame::run(w);
}
