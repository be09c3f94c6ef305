#pragma once
// The small value types shared by the engine and the game, in one include.
#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Vec2.h"
#include "engine/Vec3.h"
