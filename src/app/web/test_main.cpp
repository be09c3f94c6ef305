// The page's test mode (index.html?test=1): the driver's scripts, played by the same driver as
// `hamster --headless`, on the game's scenes.
#include "platform/web/WebGame.h"
#include "platform/web/WebTestMode.h"
#include "scenes/GameScenes.h"
#include "WebAssetFiles.h"

int main() {
    WebGame::markAssets(std::vector<std::string>(WebAssetFiles::list.begin(), WebAssetFiles::list.end()));
    DriverOptions options;
    options.registerScenes = GameScenes::registerAll;
    options.bootScene = GameScenes::kBoot;
    options.snapshot = GameScenes::snapshot;
    options.assetDir = WebGame::kAssetRoot;
    WebTestMode::expose(std::move(options));
    return 0;
}
