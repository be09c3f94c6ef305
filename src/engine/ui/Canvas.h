#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/Tracked.h"

// The root of an interface drawn over the whole screen, scaled from a reference resolution.
class Canvas : public Behaviour<Canvas> {
public:
    Tracked<Vec2> referenceResolution{Vec2(540, 960)};
    int sortingOrder = 0;
    float scaleFactor() const;
};
