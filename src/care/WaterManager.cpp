/*
 * Derives a quality from the time since a stored date and shows it as a percentage and as a number
 * of dirt objects. The quality itself is not saved: a refresh recomputes it, adds or removes dirt
 * to match and, at 0, sets the application state to DIE. A water change therefore only has to
 * write a new date and then refresh, in that order.
 */
#include "care/WaterManager.h"

#include "care/CareClock.h"

#include <algorithm>
#include <cmath>

#include "core/AppManager.h"
#include "core/DateStamp.h"
#include "engine/ui/UiText.h"
#include "menu/AudioManager.h"
#include "platform/Platform.h"
#include "scene/CameraFade.h"

void WaterManager::start() { appManager = find<AppManager>(); }

void WaterManager::update() {
    updateIntervalCount += engine().deltaTime();
    if (!(updateIntervalCount > UPDATE_INTERVAL_SEC)) return;
    // The count is kept while blocked, so the refresh comes on the first unblocked frame, not a
    // whole interval later.
    if (appManager && CareClock::refreshBlocked(appManager->state)) return;
    updateIntervalCount = 0;
    _updateWaterColor();
}

void WaterManager::_updateLastWaterChangeDateString() {
    platform().settings->setString(lastWaterChangeDateSaveKey, DateStamp::now(*platform().clock));
}

std::string WaterManager::_getLastWaterChangeDateString() {
    return DateStamp::readSelfInitialising(*platform().settings, lastWaterChangeDateSaveKey, *platform().clock);
}

// A missing date is first written as now, so this read can write the settings and then gives about
// 0. Text that is not a date counts as 0 seconds too, and a clock set back can make the result
// negative.
double WaterManager::_getPassedSecFromLastWaterChangeDate() {
    return DateStamp::elapsedSeconds(*platform().settings, lastWaterChangeDateSaveKey, *platform().clock);
}

int WaterManager::_getWaterQuality() {
    int pointsLost = CareClock::pointsLost(_getPassedSecFromLastWaterChangeDate(), 604800.0);
    return std::max(100 - pointsLost, 0);
}

bool WaterManager::isAlive() { return _getWaterQuality() > 0; }

// 302400 is half of the 604800 seconds (7 days) the quality is reckoned over; the 514080 below is
// 85% of them. Two days after a change this gives 302400 - 172800 = 129600. Once the moment has
// passed the result is negative, and AppManager schedules nothing for it.
double WaterManager::getHalfWaterQualitySeconds() { return 302400.0 - _getPassedSecFromLastWaterChangeDate(); }

double WaterManager::getNearDeathWaterQualitySeconds() { return 514080.0 - _getPassedSecFromLastWaterChangeDate(); }

void WaterManager::updateWaterColor() { _updateWaterColor(); }

void WaterManager::addDirt() {
    Random& rnd = *platform().random;
    float x = rnd.range(-3.0f, 3.0f);
    float y = rnd.range(-4.0f, 2.0f);
    SceneObject* dirt = engine().instantiate(*sitTemplate, Vec3(x, y, 0.0f), transform().localEulerAngles);
    dirt->transform.localEulerAngles.z += rnd.range(-180.0f, 180.0f);
    dirt->transform.localScale.x += rnd.range(-0.25f, 0.25f);
    dirt->transform.localScale.y += rnd.range(-0.25f, 0.25f);
    sitList.push_back(dirt);
}

void WaterManager::_updateWaterColor() {
    int q = _getWaterQuality();
    if (waterText) waterText->setText(std::to_string(q) + "%");
    // One piece of dirt for each full 10 points lost: quality 73 gives 27 / 10 = 2, quality 0
    // gives 10.
    int wanted = (100 - q) / 10;
    if (wanted < 0) wanted = 0;   // a clock set back gives a quality above 100 and no dirt
    while (sitTemplate && int(sitList.size()) < wanted) addDirt();
    while (!sitList.empty() && int(sitList.size()) > wanted) {
        engine().destroy(sitList.front());
        sitList.erase(sitList.begin());
    }
    if (q <= 0 && appManager) appManager->state = STATE::DIE;
}

void WaterManager::changeWater() { startTask(_execChangeWater()); }

Task WaterManager::_execChangeWater() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySe("shine3", 1.0f);
    Ref<CameraFade> fade = makeRef(find<CameraFade>());
    if (fade) fade->StartFade(Color(0, 0, 0, 1), 0.5f);
    co_await waitSeconds(0.5);
    // The date must be written before the refresh, which would otherwise still compute the old
    // quality. Both wait for the first fade's half second, so the dirt goes while the screen is
    // covered.
    _updateLastWaterChangeDateString();
    _updateWaterColor();
    if (fade) fade->StartFade(Color(0.9f, 1.0f, 1.0f, 1.0f), 0.5f);
    co_await waitSeconds(0.4);
    if (fade) fade->StartFade(Color(0, 0, 0, 0), 2.0f);
    co_await waitSeconds(1.0);
    if (appManager) appManager->state = STATE::WATER_CHANGE_END;
}

void WaterManager::SetWaterCleen() {
    _updateLastWaterChangeDateString();
    _updateWaterColor();
}

// Writes the date without a refresh; resetPet reloads the scene afterwards.
void WaterManager::reset() { _updateLastWaterChangeDateString(); }
