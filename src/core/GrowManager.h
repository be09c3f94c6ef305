#pragma once
#include <string>

#include "engine/Component.h"

class AppManager;
class TimeManager;
class UiText;

// Turns the seconds since birth into the pet's size, shows it and the day count, and reports
// the growth since the last run.
class GrowManager : public Behaviour<GrowManager> {
public:
    SceneObject* player = nullptr;
    UiText* dayText = nullptr;
    UiText* sizeText = nullptr;
    SceneObject* poolChangeButton = nullptr;
    float DEFAULT_SIZE = 1.0f;
    float POOL_CHANGE_COND_SIZE = 10.0f;
    float UPDATE_INTERVAL_SEC = 0.5f;
    float updateIntervalCount = 0.0f;
    AppManager* appManager = nullptr;
    TimeManager* timeManager = nullptr;
    std::string poolLvSaveStringKey = "poolLv";
    bool isLangJa = false;

    void start() override;
    void update() override;

    void updatePlayerSizeOnly();
    void updatePlayerSizeAndDispDialog();
    void updateDayText();
    int getDay();
    void incrementPoolLv();
    void reset();

    double _getCurrentPlayerSize();
    int _getPoolLv();
    std::string _getSizeText(double size);
    int _getDay();

private:
    double growthPerDay() const;
    void _updatePlayerSize();
    double _getPlayerSizeDiffFromLastBoot();
    Task _execIncrementPoolLv();
};
