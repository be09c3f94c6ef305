/*
 * Moves and animates the pet, deciding anew in each frame: pellets come first, then a tapped spot,
 * then random walks and rests. The StartMove methods choose goalPos, the facing and the animation;
 * update() steps towards the goal and counts moveTimer down between walks. Eating is reported from
 * outside through FoodEatEnd(), which holds new food walks off until its timer ends. A stored type
 * of 0 means there is no pet yet: start() then creates one, and update() does nothing.
 */
#include "care/Player.h"

#include <algorithm>
#include <cmath>

#include "care/FoodManager.h"
#include "care/PetCoat.h"
#include "core/AppManager.h"
#include "core/Define.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Physics2D.h"
#include "engine/Debug.h"
#include "engine/ui/UiText.h"
#include "menu/AudioManager.h"
#include "platform/Platform.h"
#include "platform/SettingsBatch.h"

void Player::awake() {
    foodManager = find<FoodManager>();
    anim = object().getComponentInChildren<Animator>();
}

void Player::start() {
    SavedSettings& s = *platform().settings;
    if (s.getInt(playerTypeSaveKey, 0) != 0) {
        SetPlayerGraphic();
        UpdatePlayerNameText();
        if (platform().random->range(0, 10) == 0) StartSleep();
        else StartMoveRandom();
        return;
    }
    {
        SettingsBatch batch(s);   // a kind without its name would skip the greeting next time
        s.setInt(playerTypeSaveKey, 1);
        s.save();
        SetPlayerName(Define::DEFAULA_PLAYE_NAME);
    }
    SetPlayerGraphic();
    StartMoveRandom();
    if (auto* app = find<AppManager>()) app->ShowNewDialog();
}

void Player::update() {
    isMoveToFood = false;
    if (storedType() == 0) return;
    // A pellet cancels a tapped goal. The goal is chosen again in each frame, so the pet follows a
    // pellet that is still falling.
    if (foodManager && foodManager->IsFoodExist() && !isFoodEatEndWait) {
        StartMoveToFood();
        isMoveToFood = true;
        isMoveToTapPos = false;
    }
    if (isMoveToTapPos) {
        stepTowards(goalPos, foodMoveSpeed);
        if (Vec2::distance(transform().position().xy(), goalPos.xy()) <= 0.1f) {
            isMoveToTapPos = false;
            EndMove();
        }
        return;
    }
    // One timer serves both waits. When eating ends it is set again for 4 seconds of "Relax", and
    // only after that does the pet choose between another pose and a walk.
    if (!isMoving || isFoodEatEndWait) {
        moveTimer -= engine().deltaTime();
        if (moveTimer > 0) return;
        if (isFoodEatEndWait) {
            isFoodEatEndWait = false;
            SetPlayerAnimation("Relax");
            moveTimer = 4.0f;
            return;
        }
        if (platform().random->range(0, 2) == 0) EndMove();
        else StartMoveRandom();
        return;
    }
    stepTowards(goalPos, isMoveToFood ? foodMoveSpeed : speed);
    if (isMoveToFood) return;   // the pellet itself notices the eating point
    if (Vec3::distance(transform().position(), goalPos) <= 0.1f) EndMove();
}

void Player::stepTowards(const Vec3& goal, float stepSpeed) {
    Vec3 p = transform().position();
    Vec2 d = goal.xy() - p.xy();
    float dist = d.length();
    float maxStep = stepSpeed * engine().deltaTime();
    // The last step lands on the goal instead of passing it, and a zero distance never reaches the
    // division. With a step of 0.05 and 0.2 to go, the pet covers a quarter of the way.
    Vec2 next = dist <= maxStep || dist == 0.0f ? goal.xy() : p.xy() + d * (maxStep / dist);
    transform().setPosition(Vec3(next.x, next.y, 0.0f));
}

void Player::face(const Vec3& goal) {
    // A negative x scale faces the pet right, a positive one left. The sign is tested before it is
    // flipped, so repeated calls do not turn the pet back and forth, and the size is kept.
    Vec3& scale = transform().localScale;
    if (goal.x > transform().position().x) {
        isFlip = true;
        if (scale.x > 0) scale.x = -scale.x;
    } else {
        isFlip = false;
        if (scale.x < 0) scale.x = -scale.x;
    }
}

void Player::StartMoveRandom() {
    isMoving = true;
    SetPlayerAnimation("Walk");
    Random& rnd = *platform().random;
    float x = rnd.range(-2.8f, 2.8f);
    float y = rnd.range(-4.16f, 3.4f);
    goalPos = Vec3(x, y, -0.1f);
    face(goalPos);
}

void Player::StartMoveToFood() {
    isMoving = true;
    SetPlayerAnimation("Dash");
    auto& list = foodManager->GetFoodObjList();
    Vec2 mouth = mousePosObj ? mousePosObj->transform.position().xy() : transform().position().xy();
    // The list must not be empty here; update() checks IsFoodExist() before calling.
    SceneObject* chosen = list.front();
    float best = 0.0f;
    for (SceneObject* food : list) {
        float d = Vec2::distance(food->transform.position().xy(), mouth);
        if (best == 0.0f || best > d) {
            best = d;
            chosen = food;
        }
    }
    goalPos = chosen->transform.position();
    face(goalPos);
    // Facing first: the eating point flips with the pet, and it is the mouth that must arrive.
    Vec3 p = transform().position();
    Vec3 m = mousePosObj ? mousePosObj->transform.position() : p;
    // With the pet at (0, 0), its mouth at (0.5, 0.2) and the pellet at (2, 1), the goal becomes
    // (1.5, 0.8), which puts the mouth on the pellet.
    goalPos = goalPos + Vec3(p.x - m.x, p.y - m.y, 0.0f);
}

void Player::OnUserTap() {
    Input& in = engine().input();
    // The pointer is read only while it is held or just released; otherwise the last tapPos is
    // used again.
    if (in.held || in.releasedThisFrame) {
        if (Camera* cam = Camera::main()) tapPos = cam->screenToWorld(in.position);
    }
    if (tapEffectTemplate) engine().instantiate(*tapEffectTemplate, Vec3(tapPos.x, tapPos.y, 0.0f), Vec3());
    // The tap effect has already been created, but food outranks a tap, so the pet keeps its
    // course.
    if (isMoveToFood || (foodManager && foodManager->IsFoodExist())) return;
    Collider2D* hit = Physics2D::overlapPoint(tapPos.xy());
    if (hit && &hit->object() == &object()) {
        SetPlayerAnimation("Sleep");
        isMoving = false;
        moveTimer = platform().random->range(2.0f, 8.0f);
        return;
    }
    // Keeps the goal inside the area the pet may walk to: a tap at x 5 sends it to 2.9.
    tapGoalPos = Vec3(std::clamp(tapPos.x, -2.9f, 2.9f), std::clamp(tapPos.y, -5.68f, 2.8f), 0.0f);
    isMoveToTapPos = true;
    StartMoveToTapPos();
}

void Player::StartMoveToTapPos() {
    goalPos = tapGoalPos;
    face(goalPos);
    Vec3 p = transform().position();
    float mouthY = mousePosObj ? mousePosObj->transform.position().y : p.y;
    // Only the height is corrected for the mouth; sideways it is the pet's own position that
    // arrives at the tap.
    goalPos.y += p.y - mouthY;
    // Already close enough, so no dash starts. isMoveToTapPos is still set, and update() then ends
    // the move with a resting pose.
    if (Vec2::distance(p.xy(), goalPos.xy()) <= 0.1f) return;
    isMoving = true;
    SetPlayerAnimation("Dash");
}

void Player::EndMove() {
    static const char* poses[] = {"Stay", "Stay2", "Stay3"};
    SetPlayerAnimation(poses[platform().random->range(0, 3)]);
    isMoving = false;
    moveTimer = platform().random->range(2.0f, 8.0f);
}

void Player::StartSleep() {
    SetPlayerAnimation("Sleep");
    isMoving = false;
    // An hour, yet a pellet or a tap still wakes the pet, because update() looks at both before it
    // counts this timer down.
    moveTimer = 3600.0f;
}

void Player::FoodEatEnd() {
    SetPlayerAnimation("Eat");
    isMoving = false;
    // Without this flag update() would run for the next pellet at once and cut the eating
    // animation short. It is cleared when the 2.2 seconds are over, after both sounds have begun.
    isFoodEatEndWait = true;
    moveTimer = 2.2f;
    startTask(DelayPlaySe(0.1f, "eat"));
    startTask(DelayPlaySe(0.9f, "sweet-eat2"));
}

// The sound's name is taken by value because the coroutine outlives the argument it was called
// with.
Task Player::DelayPlaySe(float delay, std::string se) {
    co_await waitSeconds(delay);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySe(se, 1.0f);
}

void Player::SetPlayerAnimation(const std::string& animName) {
    Debug::log("SetPlayerAnimation:" + animName);
    // A repeated request is dropped, so update() can ask for "Dash" in every frame of a food walk
    // without triggering it again.
    if (animName == currentAnimName) return;
    currentAnimName = animName;
    if (anim) anim->setTrigger(animName);
}

int Player::GetPlayerType() { return platform().settings->getInt(playerTypeSaveKey, 0); }

// update() asks for the type in every frame, so the last answer is kept and the store is read
// again only when the store, its change stamp or the key differs.
int Player::storedType() {
    const SavedSettings* store = platform().settings;
    const uint64_t stamp = SavedSettings::changeStamp();
    TypeRead& r = typeRead;
    if (r.store != store || r.stamp != stamp || r.key != playerTypeSaveKey) {
        r.type = store->getInt(playerTypeSaveKey, 0);
        r.store = store;
        r.stamp = stamp;
        r.key = playerTypeSaveKey;
    }
    return r.type;
}

void Player::SetPlayerType(int typeIndex) {
    platform().settings->setInt(playerTypeSaveKey, typeIndex);
    platform().settings->save();
}

void Player::ResetPlayerType() {
    // Zero makes update() leave the pet where it is, and the next start() treats the pet as a new
    // one, with the default name and the greeting.
    platform().settings->setInt(playerTypeSaveKey, 0);
    platform().settings->save();
}

void Player::SetPlayerGraphic() {
    // While this child is not found, the movement code uses the pet's own position as its mouth.
    mousePosObj = object().findChild("mouse_pos");
    // Every coat is drawn on the same rig, so the eating point is the same for every kind.
    if (anim) PetCoat::dress(*anim, GetPlayerType());
}

std::string Player::GetPlayerName() { return platform().settings->getString(playerNameSaveKey, ""); }

void Player::SetPlayerName(const std::string& name) {
    platform().settings->setString(playerNameSaveKey, name);
    platform().settings->save();
    // The label is filled from the store, so it shows what was saved.
    UpdatePlayerNameText();
}

void Player::UpdatePlayerNameText() {
    if (nameText) nameText->setText(GetPlayerName());
}
