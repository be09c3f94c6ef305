/*
 * Copies the layer name and order to the object's renderers, in awake and on each setter call.
 */
#include "scene/SortingLayer.h"

#include "engine/Renderer.h"

void SortingLayer::awake() {
    // Passing the field to its own setter leaves it unchanged.
    setLayerName(layerName);
    setOrderInLayer(orderInLayer);
}

void SortingLayer::setLayerName(const std::string& text) {
    layerName = text;
    for (Renderer* renderer : object().getComponents<Renderer>()) renderer->sortingLayerName = layerName;
}

void SortingLayer::setOrderInLayer(int order) {
    orderInLayer = order;
    for (Renderer* renderer : object().getComponents<Renderer>()) renderer->sortingOrder = orderInLayer;
}
