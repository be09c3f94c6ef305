/*
 * Sets a flag on the owning object once, in awake.
 */
#include "scene/KeepAcrossScenes.h"

void KeepAcrossScenes::awake() { object().keepAcrossScenes = true; }
