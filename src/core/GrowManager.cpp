/*
 * Turns the seconds since birth into a size that grows in a straight line, from DEFAULT_SIZE at
 * birth to POOL_CHANGE_COND_SIZE after 365 days. The scale on screen is that size divided by the
 * pool level plus one, so raising the level makes the pet look smaller. Each refresh also stamps
 * the last-save date, so the growth since the last run has to be read before any refresh.
 */
#include "core/GrowManager.h"

#include <cmath>
#include <limits>

#include "care/Player.h"
#include "core/AppManager.h"
#include "core/BadValueLog.h"
#include "core/Define.h"
#include "core/TextFormat.h"
#include "core/TimeManager.h"
#include "engine/Debug.h"
#include "engine/ui/UiText.h"
#include "platform/Platform.h"
#include "scene/CameraFade.h"

// The language is copied once, so a later change in AppManager is not followed.
void GrowManager::start() {
    appManager = find<AppManager>();
    timeManager = find<TimeManager>();
    if (appManager) isLangJa = appManager->isLangJa;
}

// The count keeps growing while the state is CANT_UPDATE_WAITING, so a refresh follows on the
// first frame after that state ends. It restarts from 0, dropping any overshoot.
void GrowManager::update() {
    updateIntervalCount += engine().deltaTime();
    if (updateIntervalCount > UPDATE_INTERVAL_SEC && appManager && appManager->state != STATE::CANT_UPDATE_WAITING) {
        updateIntervalCount = 0;
        _updatePlayerSize();
    }
}

// With the default fields this is (10 - 1) / 365, about 0.024658 a day.
double GrowManager::growthPerDay() const {
    // The rate is computed in single precision, as the stored figures always were.
    float rate = (POOL_CHANGE_COND_SIZE - DEFAULT_SIZE) / 365.0f;
    return double(rate);
}

// Thirty days are 2,592,000 s, giving 30 * 0.024658 + 1, about 1.7397. The caller must have
// checked timeManager.
double GrowManager::_getCurrentPlayerSize() {
    double s = timeManager->getPassedSecFromFirstSaveDate();
    return s / 86400.0 * growthPerDay() + double(DEFAULT_SIZE);
}

// One unit of size is shown as 3 cm, so a newborn of size 1 reads "3.000000cm".
std::string GrowManager::_getSizeText(double size) { return TextFormat::n6(size * 3.0) + "cm"; }

void GrowManager::updatePlayerSizeOnly() { _updatePlayerSize(); }

void GrowManager::_updatePlayerSize() {
    if (!timeManager) return;
    double size = _getCurrentPlayerSize();
    // Size 10.5 gives scale 10.5 at level 0 and 5.25 at level 1. Adding 1.0 as a double keeps the
    // largest int level from overflowing.
    float scale = float(size / (double(_getPoolLv()) + 1.0));
    if (player) {
        Player* pet = player->getComponent<Player>();
        bool flip = pet && pet->isFlip;
        // A negative x scale mirrors the pet, so the flip has to be applied again whenever the
        // scale is written.
        player->transform.localScale = Vec3(flip ? -scale : scale, scale, scale);
    }
    if (sizeText) sizeText->setText(_getSizeText(size));
    // Tests the divided scale, not the size: with the defaults, level 1 needs size 20 before the
    // button returns.
    if (poolChangeButton) poolChangeButton->setActive(scale >= POOL_CHANGE_COND_SIZE);
    timeManager->updateLastSaveDateString();
}

// A negative level stays in the settings; the next incrementPoolLv replaces it with 1.
int GrowManager::_getPoolLv() {
    // Levels only count up from 0; a negative one from outside would divide the size by zero.
    const int stored = platform().settings->getInt(poolLvSaveStringKey, 0);
    if (stored >= 0) return stored;
    BadValueLog::report(poolLvSaveStringKey, std::to_string(stored), "read as 0");
    return 0;
}

// Leaves out DEFAULT_SIZE because this is a difference: 12 hours give about 0.012329, shown as
// "0.036986cm".
double GrowManager::_getPlayerSizeDiffFromLastBoot() {
    double s = timeManager->getPassedSecFromLastSaveDate();
    Debug::log("前回から" + TextFormat::shortest(s) + "秒経過");
    return s / 86400.0 * growthPerDay();
}

void GrowManager::updatePlayerSizeAndDispDialog() {
    if (!timeManager) return;
    // Must come before the date is stamped below, or the growth would read as nearly zero.
    std::string diff = _getSizeText(_getPlayerSizeDiffFromLastBoot());
    Player* pet = find<Player>();
    std::string name = pet ? pet->GetPlayerName() : platform().settings->getString("playerName", "");
    std::string title = isLangJa ? name + "が成長しました！" : "Increased!";
    std::string message = isLangJa ? "見ていなかった間に\n" + diff + "\n大きくなりました！"
                                   : name + " became bigger by " + diff + "!";
    DialogService& dialogs = *platform().dialogs;
    dialogs.setLabels(Define::NORMAL_DIALOG_SELECT_TEXT_1, Define::NORMAL_DIALOG_SELECT_TEXT_2,
                      Define::NORMAL_DIALOG_SELECT_TEXT_3);
    dialogs.showMessage(title, message, [](bool) {});
    Debug::log(message);
    timeManager->updateLastSaveDateString();
    _updatePlayerSize();
}

// Counts whole 24-hour spans from birth, not calendar days, starting at 1: 86,399 s is day 1 and
// 86,400 s is day 2.
int GrowManager::_getDay() {
    double d = timeManager->getPassedSecFromFirstSaveDate() / 86400.0;
    return int(std::trunc(d)) + 1;
}

int GrowManager::getDay() { return _getDay(); }

void GrowManager::updateDayText() {
    if (!dayText || !timeManager) return;
    std::string n = std::to_string(_getDay());
    dayText->setText(isLangJa ? n + "日目" : "Day " + n);
}

void GrowManager::reset() {
    timeManager->_updateFirstSaveDateString();
    timeManager->updateLastSaveDateString();
    platform().settings->setInt(poolLvSaveStringKey, 0);
}

void GrowManager::incrementPoolLv() { startTask(_execIncrementPoolLv()); }

// The level rises after the half-second fade to black. CameraFade is looked up again after each
// wait instead of holding a pointer across it. NORMAL is set after 0.5 + 0.4 + 2.0 = 2.9 s of
// waiting.
Task GrowManager::_execIncrementPoolLv() {
    if (auto* fade = find<CameraFade>()) fade->StartFade(Color(0, 0, 0, 1), 0.5f);
    co_await waitSeconds(0.5);
    const int level = _getPoolLv();
    // The largest int stays as it is, since adding 1 would overflow.
    platform().settings->setInt(poolLvSaveStringKey, level < std::numeric_limits<int>::max() ? level + 1 : level);
    if (auto* fade = find<CameraFade>()) fade->StartFade(Color(0.9f, 1.0f, 1.0f, 1.0f), 0.5f);
    co_await waitSeconds(0.4);
    if (auto* fade = find<CameraFade>()) fade->StartFade(Color(0, 0, 0, 0), 2.0f);
    co_await waitSeconds(2.0);
    if (appManager) appManager->state = STATE::NORMAL;
}
