/*
 * Runs the main scene as a state machine: start() picks the first state, and update() acts on the
 * current one each frame. States that start something slow, such as a dialog, a capture or the
 * water change, first move to a waiting state, and a callback or another object later writes the
 * state that continues the flow. The care managers can write DIE during a refresh, so the order of
 * refreshes and state assignments matters throughout. Leaving the application schedules reminders,
 * and coming back clears them and checks again whether the pet is alive.
 */
#include "core/AppManager.h"

#include "care/FoodManager.h"
#include "care/Player.h"
#include "care/WaterManager.h"
#include "core/Define.h"
#include "core/GrowManager.h"
#include "core/TextFormat.h"
#include "core/LocalNotification.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "menu/BgmManager.h"
#include "menu/ScreenShot.h"
#include "online/ServerNotice.h"
#include "online/AdManager.h"
#include "platform/Platform.h"
#include "platform/NotificationBatch.h"
#include "platform/SettingsBatch.h"

void AppManager::awake() {
    engine().vSync = false;
    engine().targetFrameRate = 60;
    isLangJa = platform().system.isJapanese();
    growManager = find<GrowManager>();
    waterManager = find<WaterManager>();
    foodManager = find<FoodManager>();
    playerClass = find<Player>();
    adManager = find<AdManager>();
}

// The flag is written at once, before a kind has been chosen. If the application ends before the
// choice, the next start takes the START branch, and startCheck waits there until there is a kind.
void AppManager::start() {
    SavedSettings& s = *platform().settings;
    if (s.getInt(firstBootFlagSaveKey, 0) == 1) {
        state = STATE::START;
    } else {
        s.setInt(firstBootFlagSaveKey, 1);
        state = STATE::NEW;
    }
    if (auto* bgm = find<BgmManager>()) bgm->PlayCurrentBgm();
}

// The water refresh can set the state to DIE, so callers assign NORMAL before calling this;
// assigned afterwards it would wipe out the death.
void AppManager::displayRefresh() {
    if (growManager) growManager->updateDayText();
    if (waterManager) waterManager->updateWaterColor();
    if (foodManager) foodManager->updateFoodText();
}

void AppManager::update() {
    switch (state) {
    case STATE::NORMAL:
    case STATE::NONE:
    case STATE::NEW_WAITING:
    case STATE::WAITING:
    case STATE::CANT_UPDATE_WAITING:
        return;
    case STATE::NEW:
        state = STATE::NORMAL;
        if (growManager) growManager->updatePlayerSizeOnly();
        displayRefresh();
        return;
    case STATE::START:
    case STATE::RESUME:
        startCheck();
        return;
    case STATE::WATER_CHANGE:
        // WAITING comes first so that the next frame does not start a second water change. The
        // task itself sets WATER_CHANGE_END when it is done.
        state = STATE::WAITING;
        if (waterManager) waterManager->changeWater();
        return;
    case STATE::WATER_CHANGE_END:
        _showWaterChangeEndDialog();
        state = STATE::NORMAL;
        return;
    case STATE::DIE:
        if (uiCanvas) uiCanvas->setActive(false);
        if (player) player->setActive(false);
        if (waterManager) waterManager->updateWaterColor();
        if (foodManager) foodManager->updateFoodText();
        // Both refreshes set DIE again at 0; this assignment must come after them.
        state = STATE::CANT_UPDATE_WAITING;
        _showDieDialog();
        return;
    case STATE::RESET:
        resetPet();
        return;
    case STATE::PICTURE:
        // WAITING must be set before the call: without a ScreenShot, sharePicture runs inside it
        // and returns to NORMAL only from WAITING.
        state = STATE::WAITING;
        _takePicture();
        return;
    case STATE::POOL_LV_UP:
        state = STATE::WAITING;
        _showPoolLvUpDialog();
        return;
    }
}

// Handles both a cold start and a return. START and RESUME differ only for a living pet: a cold
// start may show the growth dialog and asks for a server notice, a return just updates the size.
// The state is left alone while there is no kind, which is what makes update() call this again.
void AppManager::startCheck() {
    LocalNotification::AllClear();
    Player* pet = find<Player>();
    if (pet && pet->GetPlayerType() == 0) return;   // no kind yet: check again next frame
    // A manager that was not found counts as alive, so its absence cannot kill the pet.
    bool alive = (!waterManager || waterManager->isAlive()) && (!foodManager || foodManager->isAlive());
    if (alive) {
        if (state == STATE::START) {
            if (growManager) growManager->updatePlayerSizeAndDispDialog();
            if (ServerNotice* notice = ServerNotice::Instance()) notice->CheckServerNotice(noticeChecked);
        } else if (growManager) {
            growManager->updatePlayerSizeOnly();
        }
        // Set only after the START test above, which needs the old value, and before the refresh,
        // which may replace it with DIE.
        state = STATE::NORMAL;
        displayRefresh();
        return;
    }
    if (waterManager) waterManager->updateWaterColor();
    if (foodManager) foodManager->updateFoodText();
    state = STATE::DIE;
}

// Static, so the answer needs no AppManager to be still there; the engine and the ad manager are
// looked up when it arrives.
void AppManager::noticeChecked(bool shown) {
    // With no notice shown, the dialog ad gets its chance instead.
    if (shown) return;
    if (Engine* e = Engine::current())
        if (AdManager* ads = e->find<AdManager>()) ads->ShowDilaogAd(100);
}

void AppManager::resetPet() {
    // A kill half-way through must not leave the new pet with some of the old one's keys.
    SettingsBatch batch(*platform().settings);
    if (growManager) growManager->reset();
    if (waterManager) waterManager->reset();
    if (foodManager) foodManager->reset();
    // After a death the pet is hidden, so it is not found and keeps its kind and name.
    if (Player* pet = find<Player>()) pet->ResetPlayerType();
    if (Player* pet = find<Player>()) pet->SetPlayerName("");
    // With the flag back at 0, start() takes the NEW branch after the reload.
    platform().settings->setInt(firstBootFlagSaveKey, 0);
    SceneManager::reloadCurrent();
}

void AppManager::onApplicationPause(bool paused) {
    Debug::log(std::string("OnApplicationPause:") + (paused ? "True" : "False"));
    // RESUME replaces whatever state was current, so the next update() runs startCheck and takes
    // account of the time spent away.
    if (paused) _registerLocalNotifications();
    else state = STATE::RESUME;
}

void AppManager::_registerLocalNotifications() {
    // Uses the Player found in awake(), since a hidden pet would not be found now; without one the
    // stored name is read.
    std::string name = playerClass ? playerClass->GetPlayerName() : platform().settings->getString("playerName", "");
    const std::string& d = Define::DEFAULA_PLAYE_NAME;
    // The clear and every reminder after it reach the device's schedule together.
    NotificationBatch batch(platform().notifications);
    LocalNotification::AllClear();
    int k = 0;
    // A reminder whose moment has already passed is not scheduled at all.
    auto schedule = [&k](double seconds, const std::string& message) {
        // Four days after a cleaning the half-way reminder comes to 302400 - 345600 = -43200 and
        // is dropped, while the urgent one, 514080 - 345600 = 168480, is scheduled. A dropped
        // reminder uses up no id, so the ids stay consecutive.
        if (seconds <= 0) return;
        LocalNotification::AddSchedule("", message, k, 0, seconds, Define::NOTIFICATION_CHANNEL);
        ++k;
    };
    if (foodManager) {
        schedule(foodManager->getHungryNoticeSeconds(),
                 isLangJa ? name + "が餌を欲しがっています。" : name + " requests to feed.");
        schedule(foodManager->getNearDeathHungryNoticeSeconds(),
                 isLangJa ? "急いで餌をあげてください！\u3000" + name + "が死んでしまいそうです！"
                          : "Feed now! " + name + " is dying!");
    }
    if (waterManager) {
        schedule(waterManager->getHalfWaterQualitySeconds(),
                 isLangJa ? name + "が掃除してほしそうにしています。" : name + " requests to clean.");
        schedule(waterManager->getNearDeathWaterQualitySeconds(),
                 isLangJa ? "急いで掃除してあげてください！\u3000" + name + "が死んでしまいそうです！"
                          : "Clean now! " + name + " is dying!");
    }
    // Come back: 14 days after leaving, then every 7 days for 49 reminders.
    const std::string comeBack = isLangJa ? d + "のこと、たまには思い出してあげてください\u2026" : "Remember " + d + "...";
    // The ids go on from k, the number of care reminders scheduled, at most 4. The last one, i =
    // 48, falls 350 days after leaving.
    for (int i = 0; i < 49; ++i)
        LocalNotification::AddSchedule("", comeBack, k + i, 0, 1209600.0 + i * 604800.0, Define::NOTIFICATION_CHANNEL);
}

// Watching hides the texts and buttons and leaves just the button that ends it. Only the way out
// asks for an ad.
void AppManager::SetWatchMode(bool flag) {
    if (texts) texts->setActive(!flag);
    if (buttons) buttons->setActive(!flag);
    if (watchEndButton) watchEndButton->setActive(flag);
    if (!flag && adManager) adManager->ShowInst(1, 0.0f);
}

void AppManager::QuitApp() {
    // Done before quitting, because nothing can be scheduled once the process has ended.
    _registerLocalNotifications();
    if (platform().quit) platform().quit();
}

// The labels stay in the dialog service from one dialog to the next, and the review dialog sets
// others, so a dialog sets its labels before it is shown.
void AppManager::setNormalLabels() {
    platform().dialogs->setLabels(Define::NORMAL_DIALOG_SELECT_TEXT_1, Define::NORMAL_DIALOG_SELECT_TEXT_2,
                                  Define::NORMAL_DIALOG_SELECT_TEXT_3);
}

// Called once a kind has been chosen. It opens the first of two greetings, the second following
// when the first is dismissed, and meanwhile dates the water from now, so that the new pet starts
// with clean water whatever date was stored.
void AppManager::ShowNewDialog() {
    const std::string& d = Define::DEFAULA_PLAYE_NAME;
    setNormalLabels();
    std::string title = isLangJa ? "あなたの" + d + "を育てましょう" : "Grow your " + d + "!";
    std::string message = isLangJa ? "育て方はとっても簡単です。\n四日に一度は餌をやり、一週間に一度は掃除しましょう。\n" + d +
                                         "は毎日少しずつ大きくなります。"
                                   : "Care of " + d + " is very easy.\nFeed your " + d +
                                         " once every four days and clean once a week.";
    Ref<AppManager> self = makeRef(this);
    platform().dialogs->showMessage(title, message, [self](bool) {
        if (self) self->showSecondGreeting();
    });
    if (waterManager) waterManager->SetWaterCleen();
    // Comes after the water refresh, and also ends startCheck's wait for a kind.
    state = STATE::NORMAL;
}

void AppManager::showSecondGreeting() {
    const std::string& d = Define::DEFAULA_PLAYE_NAME;
    setNormalLabels();
    std::string title = isLangJa ? "さっそく餌をあげてみましょう" : "First, Let's feed your " + d + ".";
    std::string message = isLangJa ? d + "は少しおなかが減っているようです。\n満腹になるまで餌をあげましょう。"
                                   : d + " looks a little hungry.\nFeed it until full.";
    platform().dialogs->showMessage(title, message, [](bool) {});
}

void AppManager::_showWaterChangeEndDialog() {
    setNormalLabels();
    std::string title = isLangJa ? "綺麗になりました！" : "Completed!";
    std::string message = isLangJa ? "一週間に一度は掃除してあげましょう" : "Clean once a week.";
    Ref<AppManager> self = makeRef(this);
    platform().dialogs->showMessage(title, message, [self](bool) {
        // After a water change the player sees either the review request or an interstitial.
        if (self && !self->_showReviewDialog() && self->adManager) self->adManager->ShowInst(1, 0.0f);
    });
}

// Returns true if the request was put up, which tells the caller to show no ad. It needs an
// unanswered request, a pet of at least day 7 and a lucky draw, tested in that order.
bool AppManager::_showReviewDialog() {
    SavedSettings& s = *platform().settings;
    if (s.getInt("reviewFlag", 0) != 0) return false;
    if (!growManager || growManager->getDay() < 7) return false;
    if (platform().random->range(0, 2) != 0) return false;
    platform().dialogs->setLabels(Define::REVIEW_DIALOG_SELECT_TEXT_1, Define::REVIEW_DIALOG_SELECT_TEXT_2,
                                  Define::REVIEW_DIALOG_SELECT_TEXT_3);
    // The answer is stored through the platform and not through this object, so it is kept even if
    // the scene has changed by then. A no sets the flag as well, so either answer ends the
    // requests.
    Platform* p = &platform();
    platform().dialogs->showChoice(Define::REVIEW_DIALOG_TITLE, Define::REVIEW_DIALOG_BODY, [p](bool positive) {
        p->settings->setInt("reviewFlag", 1);
        if (positive && p->urls) p->urls->open(Define::AN_STORE_URL);
    });
    return true;
}

void AppManager::_showPoolLvUpDialog() {
    const std::string& d = Define::DEFAULA_PLAYE_NAME;
    setNormalLabels();
    std::string title = isLangJa ? "もう少し広いケージに変更しますか？" : "Do you want to change more big cage?";
    std::string message = isLangJa ? "（変更すると、" + d + "が今までより小さく見えます）" : "(*" + d + " will look smaller than now.)";
    Ref<AppManager> self = makeRef(this);
    platform().dialogs->showChoice(title, message, [self](bool positive) {
        if (!self) return;
        // On a yes the upgrade's last step sets NORMAL; until then the menu stays shut.
        if (positive) {
            if (self->growManager) self->growManager->incrementPoolLv();
        } else {
            self->state = STATE::NORMAL;
        }
    });
}

// Closing the dialog sets RESET, and the next update() then clears the old pet's data. The name
// comes from the Player found in awake(), as the pet is already hidden here.
void AppManager::_showDieDialog() {
    std::string name = playerClass ? playerClass->GetPlayerName() : platform().settings->getString("playerName", "");
    const std::string& d = Define::DEFAULA_PLAYE_NAME;
    setNormalLabels();
    std::string message = isLangJa ? name + "は死んでしまいました……。\n新しい" + d + "を育てましょう。"
                                   : "Your " + name + " has died.\nLet's grow the new one.";
    Ref<AppManager> self = makeRef(this);
    platform().dialogs->showMessage(message, [self](bool) {
        if (self) self->state = STATE::RESET;
    });
}

void AppManager::_takePicture() {
    // Hidden in this frame, so the picture of this frame has no buttons.
    if (buttons) buttons->setActive(false);
    Ref<AppManager> self = makeRef(this);
    ScreenShot* shot = ScreenShot::Instance();
    if (!shot) {
        // No capture is possible, but the same ending is used, so the buttons come back, the text
        // is shared and the wait ends.
        sharePicture(std::nullopt);
        return;
    }
    shot->Take([self](const std::optional<std::string>& imagePath) {
        // A scene loaded meanwhile has a state machine of its own, which this capture no longer concerns.
        if (self) self->sharePicture(imagePath);
    });
}

// Both ways through _takePicture end here, with or without an image, so this is the one place that
// shows the buttons again.
void AppManager::sharePicture(const std::optional<std::string>& imagePath) {
    if (buttons) buttons->setActive(true);
    Player* pet = find<Player>();
    // Without a pet the name is empty, and "[p1]" is simply removed from the text.
    const std::string name = pet ? pet->GetPlayerName() : std::string();
    const std::string text = TextFormat::replaceAll(Define::SHARE_TEXT + "\n" + Define::SHARE_URL_TEXT, "[p1]", name);
    // A failed capture shares the text alone; the capture has logged why.
    if (platform().shareSheet) platform().shareSheet->share(text, "", imagePath.value_or(""));
    else Debug::logError("no share sheet on this platform");
    // Only the wait of the capture is ended: a death or a return noticed meanwhile keeps its state.
    if (state == STATE::WAITING) state = STATE::NORMAL;
}
