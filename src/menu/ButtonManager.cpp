/*
 * Turns the names of pressed buttons into actions. OnButtonInput is the entry: it moves the state
 * machine on, calls a manager looked up at each press, opens a panel copy, or asks a question
 * first. Answers and the hiding of the menu panel come through callbacks, so these hold a Ref and
 * test it before use. The sound and music labels are rebuilt from the saved settings, so they are
 * refreshed after the setting has changed.
 */
#include "menu/ButtonManager.h"

#include "care/FoodManager.h"
#include "core/AppManager.h"
#include "core/Define.h"
#include "engine/Engine.h"
#include "engine/ui/FadeTween.h"
#include "engine/ui/UiText.h"
#include "menu/BgmManager.h"
#include "menu/ConfigManager.h"
#include "online/DataTransferManager.h"
#include "online/AdManager.h"
#include "platform/Platform.h"
#include "scene/InstantTimer.h"

void ButtonManager::start() {
    // Set before the labels are written, because the sound label picks its language by it.
    isLangJa = platform().system.isJapanese();
    appManager = find<AppManager>();
    UpdateSoundConfigButtonText();
    UpdateBgmConfigButtonText();
    // Hidden directly, with no tween, so the scene begins with the menu closed.
    if (menuPanel) menuPanel->setActive(false);
    if (testSuiteButton) testSuiteButton->setActive(platform().system.devBuild);
}

// Names are matched exactly. The state is tested once, before the dispatch, so a command that
// leaves NORMAL, such as "water", makes further presses do nothing until the state is set back. A
// press before start has found the AppManager is dropped too.
void ButtonManager::OnButtonInput(const std::string& buttonName) {
    if (!appManager || appManager->state != STATE::NORMAL) return;
    if (buttonName == "menu") {
        openMenuPanel();
    } else if (buttonName == "menu_close") {
        CloseMenuPanel();
        // A perCount of 1 is reached by any call, so this button asks for an interstitial at each
        // press. The other commands that close the menu call CloseMenuPanel alone and show none.
        if (auto* ads = find<AdManager>()) ads->ShowInst(1, 0.0f);
    } else if (buttonName == "food") {
        if (auto* fm = find<FoodManager>()) fm->PostFood();
    } else if (buttonName == "water") {
        appManager->state = STATE::WATER_CHANGE;
    } else if (buttonName == "pool") {
        appManager->state = STATE::POOL_LV_UP;
    } else if (buttonName == "name") {
        CloseMenuPanel();
        // The copy opens while the menu is still fading out, since CloseMenuPanel only starts the
        // closing.
        openPanelCopy(nameInputPanelTemplate);
    } else if (buttonName == "kind") {
        CloseMenuPanel();
        openPanelCopy(playerSelectPanelTemplate);
    } else if (buttonName == "picture") {
        appManager->state = STATE::PICTURE;
    } else if (buttonName == "watch") {
        appManager->SetWatchMode(true);
    } else if (buttonName == "watch_end") {
        appManager->SetWatchMode(false);
    } else if (buttonName == "sound") {
        // The toggle saves and applies the flag before it returns, so the label written next shows
        // the new state.
        if (auto* config = find<ConfigManager>()) config->ToggleConfigFlag(ConfigManager::TYPE::SOUND);
        UpdateSoundConfigButtonText();
    } else if (buttonName == "bgm") {
        if (auto* bgm = find<BgmManager>()) {
            // The position moves before playing because PlayCurrentBgm reads it back from the
            // store. With two tracks, a saved 0 becomes 1 and selects the second track, the next
            // press gives 2, which is off and stops the music, and the one after returns to 0.
            bgm->ProgressCurrentBgmIndex();
            bgm->PlayCurrentBgm();
        }
        UpdateBgmConfigButtonText();
    } else if (buttonName == "reset") {
        askResetQuestion();
    } else if (buttonName == "quit") {
        askQuitQuestion();
    } else if (buttonName == "review") {
        openUrl(Define::AN_STORE_URL);
    } else if (buttonName == "policy") {
        openUrl(Define::POLICY_URL);
    } else if (buttonName == "other_apps") {
        openUrl(Define::OTHER_APPS_URL);
    } else if (buttonName == "data_transfer_add") {
        // The menu stays open behind the question.
        if (auto* transfer = find<DataTransferManager>()) transfer->AddData();
    } else if (buttonName == "data_transfer_get") {
        CloseMenuPanel();
        if (auto* transfer = find<DataTransferManager>()) transfer->StartGetData();
    } else if (buttonName == "test_suite") {
        openTestSuite();
    }
    // "option" and every other name do nothing.
}

void ButtonManager::openMenuPanel() {
    if (!menuPanel) return;
    // Activated before the tweens start, as start and CloseMenuPanel leave the panel inactive.
    menuPanel->setActive(true);
    for (FadeTween* t : menuPanelTweenList) t->playForward();
}

// Plays the opening tweens backwards and deactivates the panel once they have had time to finish.
void ButtonManager::CloseMenuPanel() {
    for (FadeTween* t : menuPanelTweenList) t->playReverse();
    // The wait below takes its length from the first tween, so with an empty list the panel's
    // active state is left alone.
    if (!menuPanel || menuPanelTweenList.empty()) return;
    // The hide is not cancelled by a later "menu": a panel reopened while closing is hidden by it.
    Ref<SceneObject> panel = menuPanel->ref();
    // Only the first tween's duration counts: a longer one further down the list would be cut off
    // when the panel goes inactive.
    InstantTimer::Wait(menuPanelTweenList.front()->duration, [panel] {
        if (panel) panel->setActive(false);
    });
}

// Returns null when the template or the canvas is missing. The template itself is not changed, so
// each call makes a further copy.
SceneObject* ButtonManager::openPanelCopy(const SceneObject* panelTemplate) {
    SceneObject* canvas = engine().findObject("Canvas");
    if (!panelTemplate || !canvas) return nullptr;
    return engine().instantiate(*panelTemplate, canvas);
}

// The answer comes through a callback, so the action is passed as a plain function pointer: the
// lambdas given here capture nothing and receive the manager as an argument, once self has been
// found still alive. A negative answer does nothing.
void ButtonManager::askChoice(const std::string& message, void (*onPositive)(ButtonManager&)) {
    DialogService& dialogs = *platform().dialogs;
    // The labels belong to the dialog service, not to one question, so they are set before each
    // dialog is shown.
    dialogs.setLabels(Define::NORMAL_DIALOG_SELECT_TEXT_1, Define::NORMAL_DIALOG_SELECT_TEXT_2,
                      Define::NORMAL_DIALOG_SELECT_TEXT_3);
    Ref<ButtonManager> self = makeRef(this);
    dialogs.showChoice(message, [self, onPositive](bool positive) {
        if (positive && self) onPositive(*self);
    });
}

void ButtonManager::askResetQuestion() {
    const std::string& d = Define::DEFAULA_PLAYE_NAME;
    askChoice(isLangJa ? "現在の" + d + "とお別れして新しい" + d + "を育てます。本当によろしいですか？"
                       : "Are you really sure you want to delete current " + d + " and keep new one?",
              [](ButtonManager& bm) {
                  // Only the state changes here, and only after a positive answer; appManager is
                  // tested again because the answer can come later than the press.
                  if (bm.appManager) bm.appManager->state = STATE::RESET;
              });
}

void ButtonManager::askQuitQuestion() {
    askChoice(isLangJa ? "アプリケーションを終了しますか？" : "Quit Application?", [](ButtonManager& bm) {
        if (bm.appManager) bm.appManager->QuitApp();
    });
}

void ButtonManager::openTestSuite() {
    AdClient* ads = platform().ads;
    if (!ads) return;
    const AdManager* manager = find<AdManager>();
    // Without an AdManager the test screen still opens, with an empty list of settings.
    ads->OpenTestSuite(manager ? manager->settingsInForce() : std::vector<std::pair<std::string, std::string>>{});
}

void ButtonManager::openUrl(const std::string& url) {
    if (platform().urls) platform().urls->open(url);
}

// Reads the store with the same test as ConfigManager::GetConfigFlag, so the two must stay alike.
// A missing manager or an unsaved value shows "OFF".
void ButtonManager::UpdateSoundConfigButtonText() {
    if (!soundConfigButtonText) return;
    const ConfigManager* config = find<ConfigManager>();
    // The stored 1 is the muted state, so "ON" here means the game is silent.
    bool muted = config && platform().settings->getInt(config->GetConfigSaveKey(ConfigManager::TYPE::SOUND), 0) == 1;
    soundConfigButtonText->setText(std::string(isLangJa ? "サウンド " : "Sound ") + (muted ? "ON" : "OFF"));
}

// With three tracks a saved 0 gives "BGM:1" and a saved 3 gives "BGM:OFF"; a list of one track
// gives "BGM:ON" instead of a number.
void ButtonManager::UpdateBgmConfigButtonText() {
    if (!bgmConfigButtonText) return;
    const BgmManager* bgm = find<BgmManager>();
    bgmConfigButtonText->setText("BGM:" + (bgm ? bgm->GetCurrentBgmNoText() : std::string("OFF")));
}
