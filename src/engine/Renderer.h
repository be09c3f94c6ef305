#pragma once
#include <cstdint>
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

private:
    friend class Engine;
    // The engine's answer for sortingLayerName, kept while the name and the engine's layers stay.
    struct LayerSeen {
        std::string name;
        uint64_t layers = 0;
        int index = 0;
    };
    mutable LayerSeen layerSeen;
};
