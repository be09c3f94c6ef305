#pragma once
#include "engine/Math.h"

class Collider2D;

// Point queries against the scene's colliders.
class Physics2D {
public:
    // The collider under a world point on a shown object, or none.
    static Collider2D* overlapPoint(Vec2 world);
};
