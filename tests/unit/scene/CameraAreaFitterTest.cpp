#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "scene/CameraAreaFitter.h"
#include "unit/support/TestWorld.h"

namespace {
constexpr double kStep = 1.0 / 60;

// A camera drawing part of the window, and a fitted area inside a box on the canvas.
struct Fitted {
    TestWorld world;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    RectTransform* box = nullptr;
    RectTransform* area = nullptr;
    RectTransform* other = nullptr;   // beside the box, read by nothing the fit reads

    // first: a change made before the first frame, so that the first fit is made with it.
    explicit Fitted(const std::function<void(Fitted&)>& first = {}) {
        Engine& e = world.engine;
        camera = e.createObject("Camera")->addComponent<Camera>();
        camera->isMain = true;
        camera->viewport = Rect(0.1f, 0.2f, 0.8f, 0.6f);
        SceneObject* root = e.createObject("Canvas");
        canvas = root->addComponent<Canvas>();
        root->addComponent<RectTransform>();
        box = e.createObject("Box", root)->addComponent<RectTransform>();
        box->offsetMin = Vec2(10, 20);
        other = e.createObject("Other", root)->addComponent<RectTransform>();
        area = e.createObject("Area", &box->object())->addComponent<RectTransform>();
        area->object().addComponent<CameraAreaFitter>();
        if (first) first(*this);
        world.frames(2, kStep);
    }
    std::vector<Vec2> anchors() const { return {area->anchorMin, area->anchorMax, area->offsetMin, area->offsetMax}; }
};

// Whatever the fit reads, a change of it is fitted again in the next frame, as a fitter that
// starts with it fits.
TEST(CameraAreaFitter, RefitsWhenAnythingItReadsChanges) {
    struct Case {
        const char* name;
        std::function<void(Fitted&)> change;
    };
    const std::vector<Case> cases{
        {"screen", [](Fitted& f) { f.world.backend.width = 900; }},
        {"camera viewport", [](Fitted& f) { f.camera->viewport = Rect(0, 0.25f, 1, 0.5f); }},
        {"parent's offsets", [](Fitted& f) { f.box->offsetMax = Vec2(-40, -30); }},
        {"parent's anchors", [](Fitted& f) { f.box->anchorMin = Vec2(0.2f, 0.1f); }},
        {"canvas's resolution", [](Fitted& f) { f.canvas->referenceResolution = Vec2(300, 400); }},
        {"another element, a frame later the parent",
         [](Fitted& f) {
             f.other->offsetMin = Vec2(5, 5);
             f.world.frames(1, kStep);
             f.box->offsetMax = Vec2(-40, -30);
         }},
        {"its own anchors overwritten", [](Fitted& f) { f.area->anchorMin = f.area->anchorMax = Vec2(0.5f, 0.5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fitted changed, fresh(c.change);
        changed.world.frames(2, kStep);   // settled after both were made: the change is all that moved
        const std::vector<Vec2> before = changed.anchors();
        c.change(changed);
        changed.world.frames(1, kStep);
        EXPECT_EQ(changed.anchors(), fresh.anchors());
        if (std::string(c.name) != "its own anchors overwritten") EXPECT_NE(changed.anchors(), before);
    }
}
}  // namespace
