/*
 * Destroys the whole object, not only this component, when its animation ends.
 */
#include "scene/Animation.h"

#include "engine/Engine.h"

void Animation::OnAnimationFinish() { engine().destroy(&object()); }
