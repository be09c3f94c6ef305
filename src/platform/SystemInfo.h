#pragma once
#include <string>

// Facts about the device and the build.
struct SystemInfo {
    std::string language = "en";   // two-letter code
    bool devBuild = false;
    bool isJapanese() const { return language == "ja"; }
};
