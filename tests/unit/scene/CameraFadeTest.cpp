/*
 * Drives a CameraFade frame by frame and compares its colour state with what it asks the gui to
 * draw. SetScreenOverlayColor gives the starting colour, StartFade turns target and duration into
 * a change per second, and each frame moves the current colour by it. The last test goes one stage
 * further and looks at the draw calls that reach the backend.
 */
#include "scene/CameraFade.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "unit/support/TestWorld.h"

namespace {
struct FadeWorld {
    TestWorld world;
    CameraFade* fade = world.engine.createObject("Main Camera")->addComponent<CameraFade>();
    size_t drawn() { return world.engine.gui().commandCount(); }
};

void expectColor(Color actual, Color expected) {
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

TEST(CameraFade, AFadeLandsExactlyOnItsTargetAndStops) {
    struct Case {
        const char* name;
        Color from, to;
        float duration;
        double dt;
        int steps;   // frames until the fade arrives
    };
    // 0.5 / 0.04 = 12.5, so the fade is still short after 12 frames and arrives in the 13th. The
    // 1.0 s frame is twice the duration and must still stop on the target, not beyond it.
    const std::vector<Case> cases = {
        {"to black", Color::clear(), Color::black(), 0.5f, 0.04, 13},
        {"to transparent", Color::black(), Color::clear(), 0.5f, 0.04, 13},
        {"to transparent in one long frame", Color::black(), Color::clear(), 0.5f, 1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FadeWorld w;
        w.fade->SetScreenOverlayColor(c.from);
        w.fade->StartFade(c.to, c.duration);
        w.world.frames(c.steps - 1, c.dt);
        EXPECT_FALSE(w.fade->m_CurrentScreenOverlayColor.approxEquals(c.to));
        w.world.frames(1, c.dt);
        expectColor(w.fade->m_CurrentScreenOverlayColor, c.to);
        // A cleared delta is what marks the fade as finished, so later frames leave the colour
        // alone.
        expectColor(w.fade->m_DeltaColor, Color::clear());
        expectColor(w.fade->shownColor(), c.to);
        EXPECT_EQ(w.drawn(), c.to.a > 0 ? 1u : 0u);
    }
}

TEST(CameraFade, ZeroDurationShowsTheColourAtOnce) {
    FadeWorld w;
    w.fade->StartFade(Color::black(), 0.0f);
    // Read before any frame has run: with no duration the colour is set inside StartFade itself.
    // The target stays clear because no fade is under way.
    expectColor(w.fade->shownColor(), Color::black());
    expectColor(w.fade->m_TargetScreenOverlayColor, Color::clear());
    w.world.frames(3, 0.1);
    expectColor(w.fade->shownColor(), Color::black());
    EXPECT_EQ(w.drawn(), 1u);
}

TEST(CameraFade, AFadeKeepingTheAlphaRunsOnPastItsTarget) {
    FadeWorld w;
    w.fade->SetScreenOverlayColor(Color::black());
    const Color flash(0.9f, 1.0f, 1.0f, 1.0f);
    w.fade->StartFade(flash, 0.5f);
    w.world.frames(5, 0.04);
    // The change per second is the difference divided by 0.5 s: (1.8, 2, 2, 0). After 5 x 0.04 =
    // 0.2 s that gives 0.36, 0.4 and 0.4.
    expectColor(w.fade->shownColor(), Color(0.36f, 0.4f, 0.4f, 1.0f));
    w.world.frames(20, 0.04);
    // After 25 frames, one second in all, red stands at 1.8. The stored colour is not limited, but
    // shownColor() is, which is why it reads as white below.
    EXPECT_GT(w.fade->m_CurrentScreenOverlayColor.r, 1.0f);
    EXPECT_FLOAT_EQ(w.fade->m_CurrentScreenOverlayColor.a, 1.0f);
    expectColor(w.fade->m_DeltaColor, Color(1.8f, 2.0f, 2.0f, 0.0f));
    expectColor(w.fade->shownColor(), Color::white());
    EXPECT_EQ(w.drawn(), 1u);
}

TEST(CameraFade, DrawsOnlyWhileSomethingShows) {
    FadeWorld w;
    w.world.frames(1, 0.1);
    EXPECT_EQ(w.drawn(), 0u);
    w.fade->SetScreenOverlayColor(Color(0, 0, 0, 0.01f));
    w.world.frames(1, 0.1);
    EXPECT_EQ(w.drawn(), 1u);
    // The gui is shared, so a depth set for drawing the overlay must not remain after the frame.
    EXPECT_EQ(w.world.engine.gui().getDepth(), 0);
}
}  // namespace

namespace {
TEST(CameraFade, TheOverlayCoversTheWholeScreenAboveTheInterfaceUnlessNoPixelCouldShowIt) {
    struct Case {
        float alpha;
        bool drawn;
    };
    // 6e-7 is where a fade to transparent can stop, one step short of its end.
    for (Case c : std::vector<Case>{{1.0f, true}, {0.01f, true}, {6e-7f, false}}) {
        SCOPED_TRACE(c.alpha);
        FadeWorld w;
        SceneObject* canvas = w.world.engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
        SceneObject* panel = w.world.engine.createObject("Panel", canvas);
        panel->addComponent<RectTransform>();
        panel->addComponent<UiImage>();
        w.fade->SetScreenOverlayColor(Color(0, 0, 0, c.alpha));
        w.world.frames(1, 0.1);
        // drawn() counts what was asked of the gui, while frameCalls() counts what reached the
        // backend. An alpha of 6e-7 is far below one step of an 8-bit channel (1/255), so its
        // request is dropped between the two.
        EXPECT_EQ(w.drawn(), 1u);   // the fade asked, whatever its strength
        const std::vector<DrawCall>& calls = w.world.backend.frameCalls();
        ASSERT_EQ(calls.size(), c.drawn ? 2u : 1u);   // the panel, then the overlay
        if (!c.drawn) continue;
        const DrawCall& overlay = calls.back();
        EXPECT_EQ(overlay.kind, DrawCall::Kind::Fill);
        // Spans -10 to 540 across and -10 to 960 down, starting outside the corner of the screen.
        EXPECT_EQ(overlay.rect, Rect(-10, -10, 550, 970));
        EXPECT_FLOAT_EQ(overlay.color.a, c.alpha);
    }
}
}  // namespace
