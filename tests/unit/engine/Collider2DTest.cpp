/*
 * Asks the physics query for the collider under a point, with one box per world, so the answer is
 * either that box or null. The box hangs under a parent, which lets a case scale or hide either of
 * the two. The points lie just inside or just outside the expected edges.
 */
#include "engine/Collider2D.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Physics2D.h"
#include "unit/support/TestWorld.h"

namespace {
TEST(EngineCollider, PointQueryFollowsScaleAndSkipsHiddenObjects) {
    struct Case {
        const char* name;
        Vec3 scale;
        Vec2 offset;
        Vec3 parentScale;
        bool hideSelf, hideParent;
        Vec2 point;
        bool hit;
    };
    const Vec3 one(1, 1, 1);
    // The points fit a box one unit wide: scale 2 puts its edge at 1, between 0.9 and 1.1, and a
    // parent's scale 3 puts it at 1.5, beyond 1.4. Mirroring with offset 0.5 moves the centre to
    // -0.5, so the box spans -1 to 0 and holds -0.9 but not 0.9.
    const std::vector<Case> cases = {
        {"inside the stretched width", {2, 0.5f, 1}, {0, 0}, one, false, false, {0.9f, 0}, true},
        {"past the stretched width", {2, 0.5f, 1}, {0, 0}, one, false, false, {1.1f, 0}, false},
        {"past the squeezed height", {2, 0.5f, 1}, {0, 0}, one, false, false, {0, 0.3f}, false},
        {"mirrored keeps its size", {-2, 0.5f, 1}, {0, 0}, one, false, false, {-0.9f, 0}, true},
        {"mirrored moves its offset", {-1, 1, 1}, {0.5f, 0}, one, false, false, {-0.9f, 0}, true},
        {"mirrored offset is not on the other side", {-1, 1, 1}, {0.5f, 0}, one, false, false, {0.9f, 0}, false},
        {"a parent's scale counts", one, {0, 0}, {3, 3, 1}, false, false, {1.4f, 0}, true},
        {"hidden object", one, {0, 0}, one, true, false, {0, 0}, false},
        {"hidden parent", one, {0, 0}, one, false, true, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        SceneObject* parent = world.engine.createObject("Parent");
        parent->transform.localScale = c.parentScale;
        SceneObject* o = world.engine.createObject("Box", parent);
        o->transform.localScale = c.scale;
        Collider2D* box = o->addComponent<Collider2D>();
        box->offset = c.offset;
        // Hidden after the collider was added, so the query must look at the current state and not
        // at the state when it was made.
        if (c.hideSelf) o->setActive(false);
        if (c.hideParent) parent->setActive(false);
        EXPECT_EQ(Physics2D::overlapPoint(c.point), c.hit ? box : nullptr);
    }
}
}  // namespace
