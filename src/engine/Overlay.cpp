/*
 * An overlay still added to an engine removes itself when destroyed.
 */
#include "engine/Overlay.h"

#include "engine/Engine.h"

Overlay::~Overlay() {
    if (addedTo) addedTo->removeOverlay(this);
}
