/*
 * Checks that SortingLayer passes its layer name and order on to the sprite renderers of its own
 * object, first when the scene loads and then through its setters.
 */
#include "scene/SortingLayer.h"

#include <gtest/gtest.h>

#include "engine/SpriteRenderer.h"
#include "unit/support/TestWorld.h"

namespace {
TEST(SortingLayer, SetsTheRenderersOfItsOwnObjectOnly) {
    TestWorld world;
    SpriteRenderer *body = nullptr, *shadow = nullptr, *child = nullptr;
    SortingLayer* layer = nullptr;
    // The fields are filled in after the component was added, so the values must be applied later
    // than that, by the end of the load.
    world.engine.scenes().registerScene("cage", [&](Engine& e) {
        SceneObject* hamster = e.createObject("Hamster");
        body = hamster->addComponent<SpriteRenderer>();
        shadow = hamster->addComponent<SpriteRenderer>();
        layer = hamster->addComponent<SortingLayer>();
        layer->layerName = "Pet";
        layer->orderInLayer = 3;
        child = e.createObject("Bubble", hamster)->addComponent<SpriteRenderer>();
    });
    world.engine.loadSceneNow("cage");

    for (SpriteRenderer* r : {body, shadow}) {
        EXPECT_EQ(r->sortingLayerName, "Pet");
        EXPECT_EQ(r->sortingOrder, 3);
    }
    // No frame runs between the setters and the checks, so they have to update both renderers at
    // once.
    layer->setLayerName("Front");
    layer->setOrderInLayer(-2);
    EXPECT_EQ(layer->LayerName(), "Front");
    EXPECT_EQ(layer->OrderInLayer(), -2);
    for (SpriteRenderer* r : {body, shadow}) {
        EXPECT_EQ(r->sortingLayerName, "Front");
        EXPECT_EQ(r->sortingOrder, -2);
    }
    // Renderers on child objects keep their defaults.
    EXPECT_EQ(child->sortingLayerName, "Default");
    EXPECT_EQ(child->sortingOrder, 0);
}
}  // namespace
