#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

class AppManager;
class FadeTween;
class UiText;

// The one entry of every button of the main screen and its menu panel.
class ButtonManager : public Behaviour<ButtonManager> {
public:
    SceneObject* menuPanel = nullptr;
    std::vector<FadeTween*> menuPanelTweenList;
    UiText* bgmConfigButtonText = nullptr;
    UiText* soundConfigButtonText = nullptr;
    SceneObject* nameInputPanelTemplate = nullptr;
    SceneObject* playerSelectPanelTemplate = nullptr;
    SceneObject* testSuiteButton = nullptr;
    AppManager* appManager = nullptr;
    bool isLangJa = true;

    void start() override;
    // Commands run only while the state machine is in NORMAL.
    void OnButtonInput(const std::string& buttonName);
    void CloseMenuPanel();
    void UpdateSoundConfigButtonText();
    void UpdateBgmConfigButtonText();

private:
    void openMenuPanel();
    // A copy of a panel template under the interface root, placed as the template is in its parent.
    SceneObject* openPanelCopy(const SceneObject* panelTemplate);
    void askResetQuestion();
    void askQuitQuestion();
    void askChoice(const std::string& message, void (*onPositive)(ButtonManager&));
    void openUrl(const std::string& url);
    // The ad client's test screen, with the ad configuration in force.
    void openTestSuite();
};
