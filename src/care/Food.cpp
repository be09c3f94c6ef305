/*
 * Feeds the pet once when this pellet comes near the "mouse_pos" object, then removes the pellet a
 * moment later.
 */
#include "care/Food.h"

#include "care/FoodManager.h"

void Food::start() {
    SceneObject* mouth = findObject("mouse_pos");
    mousePosObj = mouth ? mouth->ref() : Ref<SceneObject>();
    distance = 0.1f;
}

void Food::update() {
    if (isStartDestroy) return;
    const SceneObject* mouthObject = mousePosObj.get();   // one check of the handle, not two
    if (!mouthObject) return;
    Vec2 here = transform().position().xy();
    Vec2 mouth = mouthObject->transform.position().xy();
    if (!(Vec2::distance(here, mouth) < distance)) return;
    if (auto* fm = find<FoodManager>()) fm->EatFood();
    // Taken off the list now rather than at destruction, so the pet stops chasing it and no
    // pointer to a destroyed pellet stays behind.
    if (auto* fm = find<FoodManager>()) fm->MinusCurrentFood(&object());
    startTask(delayedDestroy());
}

Task Food::delayedDestroy() {
    // Keeps update() from feeding the pet again during the delay.
    isStartDestroy = true;
    co_await waitSeconds(0.1);
    engine().destroy(&object());
}
