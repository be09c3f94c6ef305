/*
 * Keeps a value from 0 to 100 together with the date it was written, and works out the present
 * value from the time passed since. Reads that matter go through _getHungryParam(), which stores a
 * changed value and restarts the date; eating adds to that result. The periodic refresh shows it
 * and moves the AppManager to STATE::DIE at zero. Pellets are created here and listed until they
 * are eaten.
 */
#include "care/FoodManager.h"

#include <algorithm>
#include <cmath>

#include "care/CareClock.h"
#include "care/Player.h"
#include "core/AppManager.h"
#include "core/BadValueLog.h"
#include "core/DateStamp.h"
#include "engine/ui/UiText.h"
#include "menu/AudioManager.h"
#include "platform/Platform.h"
#include "platform/SettingsBatch.h"

void FoodManager::start() {
    appManager = find<AppManager>();
    player = find<Player>();
}

void FoodManager::update() {
    updateIntervalCount += engine().deltaTime();
    if (!(updateIntervalCount > UPDATE_INTERVAL_SEC)) return;
    // The counter is not cleared on this path, so the refresh comes in the first frame after the
    // state allows it.
    if (appManager && CareClock::refreshBlocked(appManager->state)) return;
    updateIntervalCount = 0;
    _updateFoodText();
}

// 345600 s is four days, so a point lasts 3456 s; a development build loses one every 0.6 s.
double FoodManager::_getDeathHungrySeconds() { return platform().system.devBuild ? 60.0 : 345600.0; }

int FoodManager::_getSavedHungryParam() {
    // Every write is clamped to 0..100, so anything else came from outside; read it as the
    // nearest end so that the arithmetic below cannot overflow.
    const int stored = platform().settings->getInt(hungryParamSaveKey, 70);
    const int value = std::clamp(stored, 0, 100);
    if (value != stored) BadValueLog::report(hungryParamSaveKey, std::to_string(stored), "read as " + std::to_string(value));
    return value;
}

void FoodManager::_setSavedHungryParam(int num) {
    SettingsBatch batch(*platform().settings);   // the value and its date
    platform().settings->setInt(hungryParamSaveKey, std::clamp(num, 0, 100));
    // The new value counts from now. With the old date kept, time already charged would be charged
    // again at the next read.
    _updateLastHungryParamUpdateDateString();
}

void FoodManager::_updateLastHungryParamUpdateDateString() {
    platform().settings->setString(lastHungryParamUpdateDateSaveKey, DateStamp::now(*platform().clock));
}

std::string FoodManager::_getLastHungryParamUpdateDateString() {
    return DateStamp::readSelfInitialising(*platform().settings, lastHungryParamUpdateDateSaveKey, *platform().clock);
}

double FoodManager::_getPassedSecFromLastHungryParamUpdateDate() {
    return DateStamp::elapsedSeconds(*platform().settings, lastHungryParamUpdateDateSaveKey, *platform().clock);
}

int FoodManager::_getHungryParam() {
    double elapsed = _getPassedSecFromLastHungryParamUpdateDate();
    int stored = _getSavedHungryParam();
    int pointsLost = CareClock::pointsLost(elapsed, _getDeathHungrySeconds());
    int value = std::max(stored - pointsLost, 0);
    // Written only when the value changed. Saving at each read would restart the date about every
    // second, and the fractions of a point would never add up to a whole one. For example, 70
    // stored and 7000 s passed loses 2 points and stores 68.
    if (value != stored) _setSavedHungryParam(value);
    return value;
}

bool FoodManager::isAlive() { return _getHungryParam() > 0; }

void FoodManager::updateFoodText() { _updateFoodText(); }

void FoodManager::_updateFoodText() {
    int value = _getHungryParam();
    if (foodText) foodText->setText(std::to_string(value) + "%");
    if (value <= 0 && appManager) appManager->state = STATE::DIE;
}

void FoodManager::PostFood() {
    if (!foodTemplate) return;
    Random& rnd = *platform().random;
    float x = rnd.range(-3.0f, 3.0f);
    SceneObject* food = engine().instantiate(*foodTemplate, Vec3(x, 6.0f, 0.0f), transform().localEulerAngles);
    float y = rnd.range(-2.5f, 3.0f);
    engine().tweens().moveBySpeed(*food, TweenRunner::Axis::Y, y, 7.0f, TweenRunner::Ease::OutBounce);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySe("jump12", 0.7f);
    food->name = "food";
    // The scale is copied with its sign, so a pellet dropped while the pet is mirrored is mirrored
    // too.
    if (player) food->transform.localScale = player->transform().localScale;
    AddCurrentFood(food);
}

void FoodManager::AddCurrentFood(SceneObject* foodObj) { foodObjList.push_back(foodObj); }

void FoodManager::MinusCurrentFood(SceneObject* foodObj) {
    auto it = std::find(foodObjList.begin(), foodObjList.end(), foodObj);
    // A pellet that is not listed leaves the list as it is.
    if (it != foodObjList.end()) foodObjList.erase(it);
}

void FoodManager::EatFood() {
    // The read settles the time passed first, then 10 is added; the setter clamps the sum, so 95
    // becomes 100.
    _setSavedHungryParam(_getHungryParam() + 10);
    _updateFoodText();
    if (Player* p = find<Player>()) p->FoodEatEnd();
}

double FoodManager::getHungryNoticeSeconds() {
    int value = _getHungryParam();
    // Seconds until the value falls to 50: from 70 that is 20 points of 3456 s, or 69120 s. It is
    // zero at 50 and negative below.
    return _getDeathHungrySeconds() / 100.0 * double(value - 50);
}

double FoodManager::getNearDeathHungryNoticeSeconds() {
    int value = _getHungryParam();
    // The same reckoning down to 10: from 70, 60 points or 207360 s.
    return _getDeathHungrySeconds() / 100.0 * double(value - 10);
}

void FoodManager::reset() { _setSavedHungryParam(100); }
