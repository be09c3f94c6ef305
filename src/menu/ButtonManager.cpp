#include "menu/ButtonManager.h"

#include "care/FoodManager.h"
#include "core/AppManager.h"
#include "engine/ui/FadeTween.h"
#include "platform/Platform.h"
#include "scene/InstantTimer.h"

void ButtonManager::start() {
    isLangJa = platform().system.isJapanese();
    appManager = find<AppManager>();
    if (menuPanel) menuPanel->setActive(false);
    if (testSuiteButton) testSuiteButton->setActive(platform().system.devBuild);
}

void ButtonManager::OnButtonInput(const std::string& buttonName) {
    if (!appManager || appManager->state != STATE::NORMAL) return;
    if (buttonName == "menu") {
        openMenuPanel();
    } else if (buttonName == "menu_close") {
        CloseMenuPanel();
        // The interstitial that follows comes with the ad units.
    } else if (buttonName == "food") {
        if (auto* fm = find<FoodManager>()) fm->PostFood();
    } else if (buttonName == "water") {
        appManager->state = STATE::WATER_CHANGE;
    } else if (buttonName == "picture") {
        appManager->state = STATE::PICTURE;
    } else if (buttonName == "watch") {
        appManager->SetWatchMode(true);
    } else if (buttonName == "watch_end") {
        appManager->SetWatchMode(false);
    }
    // "option" and every other name do nothing.
}

void ButtonManager::openMenuPanel() {
    if (!menuPanel) return;
    menuPanel->setActive(true);
    for (FadeTween* t : menuPanelTweenList) t->playForward();
}

void ButtonManager::CloseMenuPanel() {
    for (FadeTween* t : menuPanelTweenList) t->playReverse();
    if (!menuPanel || menuPanelTweenList.empty()) return;
    Ref<SceneObject> panel = menuPanel->ref();
    InstantTimer::Instance()->Wait(menuPanelTweenList.front()->duration, [panel] {
        if (panel) panel->setActive(false);
    });
}
