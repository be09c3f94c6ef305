#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

class AppManager;
class UiText;

// The water quality, which follows only from the date of the last water change, and the dirt
// that gathers in the cage as it falls.
class WaterManager : public Behaviour<WaterManager> {
public:
    UiText* waterText = nullptr;
    SceneObject* sitTemplate = nullptr;
    std::string lastWaterChangeDateSaveKey = "lastWaterChangeDate";
    AppManager* appManager = nullptr;
    float UPDATE_INTERVAL_SEC = 10.0f;
    float updateIntervalCount = 0.0f;
    std::vector<SceneObject*> sitList;

    void start() override;
    void update() override;

    bool isAlive();
    void updateWaterColor();
    void changeWater();
    void SetWaterCleen();
    double getHalfWaterQualitySeconds();
    double getNearDeathWaterQualitySeconds();
    void reset();

    int _getWaterQuality();

private:
    void _updateWaterColor();
    Task _execChangeWater();
    void _updateLastWaterChangeDateString();
    double _getPassedSecFromLastWaterChangeDate();
    std::string _getLastWaterChangeDateString();
    void addDirt();
};
