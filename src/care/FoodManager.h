#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"

class AppManager;
class Player;
class UiText;

// The pet's hunger, kept in the saved settings and recomputed from the clock at every read,
// and the pellets dropped into the cage that have not been eaten yet.
class FoodManager : public Behaviour<FoodManager> {
public:
    SceneObject* foodTemplate = nullptr;
    UiText* foodText = nullptr;
    std::vector<SceneObject*> foodObjList;
    std::string lastHungryParamUpdateDateSaveKey = "lastHungryParamUpdateDate";
    std::string hungryParamSaveKey = "hungryParam";
    float UPDATE_INTERVAL_SEC = 1.0f;
    float updateIntervalCount = 0.0f;
    AppManager* appManager = nullptr;
    Player* player = nullptr;

    void start() override;
    void update() override;

    bool isAlive();
    void updateFoodText();
    void PostFood();
    void MinusCurrentFood(SceneObject* foodObj);
    bool IsFoodExist() const { return !foodObjList.empty(); }
    std::vector<SceneObject*>& GetFoodObjList() { return foodObjList; }
    void EatFood();
    double getHungryNoticeSeconds();
    double getNearDeathHungryNoticeSeconds();
    void reset();

    int _getHungryParam();

private:
    void _updateFoodText();
    void AddCurrentFood(SceneObject* foodObj);
    int _getSavedHungryParam();
    void _setSavedHungryParam(int num);
    void _updateLastHungryParamUpdateDateString();
    double _getPassedSecFromLastHungryParamUpdateDate();
    std::string _getLastHungryParamUpdateDateString();
    double _getDeathHungrySeconds();
};
