#pragma once
#include "engine/Component.h"

// Marks where the scene is heard from; the game keeps exactly one.
class AudioListener : public Behaviour<AudioListener> {};
