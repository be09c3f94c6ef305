/*
 * Declares the state machine of the main scene, which other objects steer by writing its public
 * state: WaterManager, for one, sets DIE and WATER_CHANGE_END. update() acts on the value when it
 * next runs.
 */
#pragma once
#include <optional>
#include <string>

#include "core/STATE.h"
#include "engine/Component.h"

class AdManager;
class FoodManager;
class GrowManager;
class Player;
class WaterManager;

// Decides each frame what the main scene does next, from the application state.
class AppManager : public Behaviour<AppManager> {
public:
    // Holds one value and no queue, so a later write replaces one not yet acted on.
    STATE state = STATE::NONE;
    SceneObject* player = nullptr;
    SceneObject* uiCanvas = nullptr;
    SceneObject* buttons = nullptr;
    SceneObject* texts = nullptr;
    SceneObject* watchEndButton = nullptr;
    bool isLangJa = true;
    // These managers are looked up once in awake() and may be null, so they are tested before use.
    GrowManager* growManager = nullptr;
    WaterManager* waterManager = nullptr;
    FoodManager* foodManager = nullptr;
    Player* playerClass = nullptr;
    AdManager* adManager = nullptr;
    // The stored value is 1 after the first start; resetPet writes 0 to get a NEW start again.
    std::string firstBootFlagSaveKey = "firstBootFlag";

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;

    void ShowNewDialog();
    void SetWatchMode(bool flag);
    void QuitApp();

    void _showWaterChangeEndDialog();
    bool _showReviewDialog();
    void _showDieDialog();
    void _showPoolLvUpDialog();
    void _takePicture();

private:
    void displayRefresh();
    // The answer of the notice check of a cold start.
    static void noticeChecked(bool shown);
    void startCheck();
    void resetPet();
    void setNormalLabels();
    void showSecondGreeting();
    void _registerLocalNotifications();
    void sharePicture(const std::optional<std::string>& imagePath);
};
