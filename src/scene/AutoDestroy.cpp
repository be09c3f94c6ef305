/*
 * Adds up frame time from start and destroys the object once destroyWait is reached.
 */
#include "scene/AutoDestroy.h"

#include "engine/Engine.h"

void AutoDestroy::start() { timer = 0; }

void AutoDestroy::update() {
    timer += engine().deltaTime();
    if (timer >= destroyWait) engine().destroy(&object());
}
