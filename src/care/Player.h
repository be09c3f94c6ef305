#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

class Animator;
class SavedSettings;
class FoodManager;
class UiText;

// The pet on screen: wanders, rests, sleeps, runs to food and to tapped spots; owns its kind and name.
class Player : public Behaviour<Player> {
public:
    UiText* nameText = nullptr;
    SceneObject* tapEffectTemplate = nullptr;
    bool isFlip = false;
    float moveTimer = 0.0f;
    float speed = 0.7f;
    float foodMoveSpeed = 2.8f;
    std::string playerTypeSaveKey = "playerType";
    std::string playerNameSaveKey = "playerName";
    FoodManager* foodManager = nullptr;
    SceneObject* mousePosObj = nullptr;
    Vec3 goalPos;
    Vec3 tapPos;
    Vec3 tapGoalPos;
    bool isMoving = false;
    bool isFoodEatEndWait = false;
    bool isMoveToFood = false;
    bool isMoveToTapPos = false;
    Animator* anim = nullptr;
    std::string currentAnimName;

    void awake() override;
    void start() override;
    void update() override;

    void OnUserTap();
    void FoodEatEnd();
    int GetPlayerType();
    void SetPlayerType(int typeIndex);
    void ResetPlayerType();
    void SetPlayerGraphic();
    std::string GetPlayerName();
    void SetPlayerName(const std::string& name);

private:
    void StartMoveRandom();
    void StartMoveToFood();
    void StartMoveToTapPos();
    void EndMove();
    void StartSleep();
    void UpdatePlayerNameText();
    void SetPlayerAnimation(const std::string& animName);
    Task DelayPlaySe(float delay, std::string se);
    void face(const Vec3& goal);
    void stepTowards(const Vec3& goal, float stepSpeed);
    int storedType();

    // The kind as last read, and what it was read from: the store is asked again only once any
    // store was written or made, or the key was changed (a lookup by name every frame otherwise).
    struct TypeRead {
        const SavedSettings* store = nullptr;
        uint64_t stamp = 0;
        std::string key;
        int type = 0;
    };
    TypeRead typeRead;
};
