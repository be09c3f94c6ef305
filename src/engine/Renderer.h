#pragma once
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RenderView.h"
#include "engine/ui/Tracked.h"

// Anything drawn in world space, ordered by sorting layer and order.
class Renderer : public Component {
public:
    // Knows when it last changed, so the engine tells an unchanged name by one number.
    Tracked<std::string> sortingLayerName{std::string("Default")};
    int sortingOrder = 0;
    virtual void draw(const RenderView& view) = 0;

private:
    friend class Engine;
    // The engine's answer for sortingLayerName, kept while the name and the engine's layers stay.
    struct LayerSeen {
        uint64_t nameChangedAt = 0;
        uint64_t layers = 0;
        int index = 0;
    };
    mutable LayerSeen layerSeen;
};
