#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// A box for the 2D point query, centred on its object plus an offset, scaled with it.
class Collider2D : public Behaviour<Collider2D> {
public:
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    bool overlapsPoint(Vec2 world) const;
};
