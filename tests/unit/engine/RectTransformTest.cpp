/*
 * Checks that RectTransform::placeChangedAt, which keeps its answer between asks, agrees with a
 * fresh walk up the parents. Each case builds its own Chain, asks the leaf once so that there is a
 * kept answer, makes one kind of change and asks again. Chain::expected() does the walk by hand,
 * and the case's flag says whether the answer should differ from the first.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "unit/support/TestWorld.h"

namespace {
// A rectangle two boxes below a canvas, a sibling box beside it and a second canvas.
struct Chain {
    TestWorld world;
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    RectTransform* outer = nullptr;
    RectTransform* inner = nullptr;
    RectTransform* leaf = nullptr;
    RectTransform* sibling = nullptr;
    Canvas* other = nullptr;
    RectTransform* otherBox = nullptr;

    Chain() {
        Engine& e = world.engine;
        SceneObject* c = e.createObject("Canvas");
        canvas = c->addComponent<Canvas>();
        root = c->addComponent<RectTransform>();
        outer = e.createObject("Outer", c)->addComponent<RectTransform>();
        inner = e.createObject("Inner", &outer->object())->addComponent<RectTransform>();
        leaf = e.createObject("Leaf", &inner->object())->addComponent<RectTransform>();
        sibling = e.createObject("Sibling", &outer->object())->addComponent<RectTransform>();
        SceneObject* o = e.createObject("Other");
        other = o->addComponent<Canvas>();
        o->addComponent<RectTransform>();
        otherBox = e.createObject("OtherBox", o)->addComponent<RectTransform>();
    }
    // What placeChangedAt means: the latest change of the leaf's fields, its parents' up to the
    // canvas and the canvas's resolution.
    uint64_t expected() const {
        // The resolution is the starting value, so it counts even when no box has changed later.
        uint64_t at = canvas->referenceResolution.changedAt();
        for (SceneObject* o = &leaf->object(); o; o = o->transform.parent()) {
            auto* rt = o->getComponent<RectTransform>();
            // The walk ends at the canvas's object before reading its box, so with the chain as
            // built only leaf, inner and outer are compared.
            if (!rt || o->getComponent<Canvas>()) break;
            at = std::max(at, rt->changedAt());
        }
        return at;
    }
};

// The answer kept from the last ask holds exactly while nothing it reads changed.
TEST(RectTransform, PlaceChangedAtFollowsEveryChangeItReadsAndNoOther) {
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
        bool moves;
    };
    const std::vector<Case> cases{
        {"its own offsets", [](Chain& c) { c.leaf->offsetMax = Vec2(5, 5); }, true},
        {"its parent's anchors", [](Chain& c) { c.inner->anchorMin = Vec2(0.1f, 0.1f); }, true},
        {"the top box's opacity", [](Chain& c) { c.outer->alpha = 0.5f; }, true},
        {"the canvas's resolution", [](Chain& c) { c.canvas->referenceResolution = Vec2(300, 300); }, true},
        {"a sibling of its parent", [](Chain& c) { c.sibling->offsetMin = Vec2(3, 3); }, false},
        {"another canvas's box", [](Chain& c) { c.otherBox->anchorMax = Vec2(0.5f, 0.5f); }, false},
        {"another canvas's resolution", [](Chain& c) { c.other->referenceResolution = Vec2(100, 100); }, false},
        {"more changes elsewhere than the clock keeps",
         [](Chain& c) {
             for (int i = 0; i < 100; ++i) c.otherBox->offsetMin = Vec2(float(i), 0);
         },
         false},
        {"a change in the chain among many elsewhere",
         [](Chain& c) {
             // The newest change of all is the sibling's, made after inner's. The answer must
             // still be inner's, neither the first one nor the clock's latest.
             for (int i = 0; i < 10; ++i) c.otherBox->offsetMin = Vec2(float(i), 0);
             c.inner->offsetMin = Vec2(1, 2);
             for (int i = 0; i < 10; ++i) c.sibling->offsetMin = Vec2(float(i), 1);
         },
         true},
        {"moved under the sibling", [](Chain& c) { c.inner->object().transform.setParent(&c.sibling->object(), false); },
         false},
        {"moved under the sibling, which then changed",
         [](Chain& c) {
             // Moving alone leaves the answer as it was, since no field of sibling is newer than
             // the leaf's offsetMin. The change after it counts only because sibling is now in the
             // leaf's chain.
             c.inner->object().transform.setParent(&c.sibling->object(), false);
             c.sibling->offsetMax = Vec2(9, 9);
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Chain c;
        // Makes the leaf's own change the newest in the chain, so a later change in the chain has
        // to raise the answer.
        c.leaf->offsetMin = Vec2(1, 1);
        const uint64_t before = c.leaf->placeChangedAt();
        ASSERT_EQ(before, c.expected());
        k.change(c);
        const uint64_t after = c.leaf->placeChangedAt();
        EXPECT_EQ(after, c.expected());
        EXPECT_EQ(after != before, k.moves);
        // Asking twice catches an answer that was right when worked out but kept wrongly.
        EXPECT_EQ(c.leaf->placeChangedAt(), after) << "asked again";
    }
}
}  // namespace
