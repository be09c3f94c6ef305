#pragma once
#include <string>

#include "engine/Component.h"

// Sets the sorting layer and order of the renderers on its own object (not its children).
class SortingLayer : public Behaviour<SortingLayer> {
public:
    std::string layerName = "Default";
    int orderInLayer = 0;

    const std::string& LayerName() const { return layerName; }
    void setLayerName(const std::string& text);
    int OrderInLayer() const { return orderInLayer; }
    void setOrderInLayer(int order);

    void awake() override;
};
