// The hamster game in a browser page: the game, or with ?test=1 the driver's test mode.
#include "platform/web/BrowserInfo.h"
#include "platform/web/WebGame.h"
#include "platform/web/WebTestMode.h"
#include "scenes/DefaultScene.h"
#include "scenes/GameScenes.h"
#include "WebAssetFiles.h"

int main() {
    std::vector<std::string> assets(WebAssetFiles::list.begin(), WebAssetFiles::list.end());
    if (BrowserInfo::flag("test")) {
        WebGame::markAssets(assets);
        DriverOptions options;
        options.registerScenes = GameScenes::registerAll;
        options.bootScene = GameScenes::kBoot;
        options.snapshot = GameScenes::snapshot;
        options.assetDir = WebGame::kAssetRoot;
        WebTestMode::expose(std::move(options));
        return 0;
    }
    WebGameOptions options;
    options.registerScenes = GameScenes::registerAll;
    options.bootScene = GameScenes::kBoot;
    options.mainScene = DefaultScene::kName;
    options.assetFiles = std::move(assets);
    WebGame::start(std::move(options));
    return 0;
}
