// The hamster game in a browser page (the page's test mode is test_main.cpp, a module of its own).
#include "platform/web/WebGame.h"
#include "scenes/DefaultScene.h"
#include "scenes/GameScenes.h"
#include "WebAssetFiles.h"

int main() {
    WebGameOptions options;
    options.registerScenes = GameScenes::registerAll;
    options.bootScene = GameScenes::kBoot;
    options.mainScene = DefaultScene::kName;
    options.assetFiles.assign(WebAssetFiles::list.begin(), WebAssetFiles::list.end());
    WebGame::start(std::move(options));
    return 0;
}
