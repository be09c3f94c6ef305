#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

// The root of an interface drawn over the whole screen, scaled from a reference resolution.
class Canvas : public Behaviour<Canvas> {
public:
    Vec2 referenceResolution{540, 960};
    int sortingOrder = 0;
    float scaleFactor() const;
};
