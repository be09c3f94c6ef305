#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct DesktopOptions {
    std::optional<std::string> dataDir;
    std::optional<std::string> lang;
    std::optional<uint64_t> seed;
    std::string server;
    bool devBuild = false;
    bool softwareRenderer = false;
    std::string assetDir;
    double seconds = 0;              // 0: until the player quits
    std::string screenshotPath;
    double screenshotAfter = 3.0;
    std::string script;              // commands played in the window, for QA runs under Xvfb
    std::string bakePictures;        // the build writes the default window's pictures here
    bool firstFrameExit = false;     // print the time from process start to the first frame, then exit
    double reminderDelayScale = 1.0; // tests: reminders come this many times sooner
    int width = 540, height = 960;   // the window's first size, in pixels; it can be resized

    // Reads "WxH" (each from 1 to 16384); false for anything else. Either out pointer may be null.
    static bool parseSize(const std::string& text, int* width, int* height);
};

// The game in a real window: platform services of the desktop, the SDL backend, the run loop.
class DesktopGame {
public:
    static int run(const DesktopOptions& options);
};
