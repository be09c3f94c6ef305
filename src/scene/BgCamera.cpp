/*
 * Has the engine destroy its whole object as soon as it awakes.
 */
#include "scene/BgCamera.h"

#include "engine/Engine.h"

void BgCamera::awake() { engine().destroy(&object()); }
