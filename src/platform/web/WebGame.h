#pragma once
#include <functional>
#include <string>
#include <vector>

class Engine;

struct WebGameOptions {
    std::function<void(Engine&)> registerScenes;
    std::string bootScene;
    std::string mainScene;              // its first drawn frame is the first frame a player sees
    std::vector<std::string> assetFiles;   // every file under the asset folder, relative to it
};

// The game in the page: the browser's services, the web backend, and a loop on the browser's
// animation frames that runs the game's fixed-length frames as real time makes them due.
class WebGame {
public:
    // Returns at once; the game runs from the page's animation frames until it quits.
    static void start(WebGameOptions options);
    // The asset folder in the page's file system, where the asset files are marked as present
    // (their contents are fetched by the backend from the same paths on the server).
    static void markAssets(const std::vector<std::string>& files);
    static constexpr const char* kAssetRoot = "assets";
};
