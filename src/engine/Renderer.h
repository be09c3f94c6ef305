#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RenderView.h"

// Anything drawn in world space, ordered by sorting layer and order.
class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    virtual void draw(const RenderView& view) = 0;
};
