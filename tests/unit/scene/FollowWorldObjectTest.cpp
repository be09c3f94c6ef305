#include "scene/FollowWorldObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "unit/support/TestWorld.h"

namespace {
constexpr double kStep = 1.0 / 60;

// A label on the canvas following a world object under the main camera.
struct Following {
    TestWorld world;
    Camera* camera = nullptr;
    SceneObject* pet = nullptr;
    RectTransform* label = nullptr;
    FollowWorldObject* follow = nullptr;

    // first: a change made before the first frame, so that the first placing is made with it.
    explicit Following(const std::function<void(Following&)>& first = {}) {
        Engine& e = world.engine;
        camera = e.createObject("Camera")->addComponent<Camera>();
        camera->isMain = true;
        pet = e.createObject("Pet");
        pet->transform.localPosition = Vec3(1, 0.5f, 0);
        SceneObject* root = e.createObject("Canvas");
        root->addComponent<Canvas>();
        root->addComponent<RectTransform>();
        label = e.createObject("Name", root)->addComponent<RectTransform>();
        label->setAnchored(Vec2(0, 0), Vec2(0, 0), Vec2(120, 30));
        follow = label->object().addComponent<FollowWorldObject>();
        follow->target = pet;
        if (first) first(*this);
        world.frames(2, kStep);
    }
    std::vector<Vec2> placing() const { return {label->anchorMin, label->anchorMax, label->offsetMin, label->offsetMax}; }
};

// Whatever the placing reads, a change of it is placed again in the next frame, as a follower
// that starts with it places.
TEST(FollowWorldObject, PlacesAgainWhenAnythingItReadsChanges) {
    struct Case {
        const char* name;
        std::function<void(Following&)> change;
    };
    const std::vector<Case> cases{
        {"target moved", [](Following& f) { f.pet->transform.localPosition = Vec3(-2, 1, 0); }},
        {"target scaled", [](Following& f) { f.pet->transform.localScale = Vec3(3, 3, 3); }},
        {"offset", [](Following& f) { f.follow->worldOffset = Vec3(0.5f, 1, 0); }},
        {"camera moved", [](Following& f) { f.camera->object().transform.localPosition = Vec3(1, 1, -10); }},
        {"camera zoomed", [](Following& f) { f.camera->orthographicSize = 2.5f; }},
        {"camera viewport", [](Following& f) { f.camera->viewport = Rect(0, 0.25f, 1, 0.5f); }},
        {"screen", [](Following& f) { f.world.backend.width = 900; }},
        {"label resized", [](Following& f) { f.label->offsetMax = Vec2(100, 40); }},
        {"label moved elsewhere", [](Following& f) { f.label->anchorMin = f.label->anchorMax = Vec2(0.9f, 0.9f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Following changed, fresh(c.change);
        changed.world.frames(2, kStep);
        const std::vector<Vec2> before = changed.placing();
        c.change(changed);
        changed.world.frames(1, kStep);
        EXPECT_EQ(changed.placing(), fresh.placing());
        // a label moved by hand is put back where it was
        if (std::string(c.name) != "label moved elsewhere") EXPECT_NE(changed.placing(), before);
    }
}

TEST(FollowWorldObject, ANewTargetIsFollowedAtOnce) {
    Following f;
    SceneObject* other = f.world.engine.createObject("Other");
    other->transform.localPosition = Vec3(-3, -1, 0);
    f.follow->target = other;
    f.world.frames(1, kStep);
    Following fresh([&](Following& g) { g.pet->transform.localPosition = Vec3(-3, -1, 0); });
    EXPECT_EQ(f.placing(), fresh.placing());
}
}  // namespace
