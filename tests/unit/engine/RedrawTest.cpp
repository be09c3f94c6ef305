#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Gui.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeTween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"
#include "platform/DialogQueue.h"
#include "platform/desktop/DialogOverlay.h"
#include "unit/support/TestWorld.h"

namespace {
constexpr double kStep = 1.0 / 60;

// A label whose text the GUI pass shows while it is set.
class GuiLabel : public Behaviour<GuiLabel> {
public:
    std::string text;
    void onGui() override {
        if (!text.empty()) engine().gui().label(Rect(10, 10, 200, 20), text);
    }
};

// Makes the frames of its backend seen from its GUI pass on, as a capture asked for there does.
class SeenFromGui : public Behaviour<SeenFromGui> {
public:
    TestBackend* backend = nullptr;
    bool armed = false;
    void onGui() override {
        if (armed) backend->setFramesSeen(true);
        armed = false;
    }
};

// A small scene with one of every kind of drawing, left still once it has settled.
struct Scene {
    TestWorld world;
    DialogQueue dialogs;
    DialogOverlay overlay{dialogs};
    SceneObject* pet = nullptr;
    SpriteRenderer* petSprite = nullptr;
    Animator* animator = nullptr;
    SceneObject* canvas = nullptr;
    UiText* label = nullptr;
    UiImage* panel = nullptr;
    RectTransform* panelRect = nullptr;
    FadeTween* fade = nullptr;
    UiInputField* field = nullptr;
    GuiLabel* gui = nullptr;
    SeenFromGui* seenFromGui = nullptr;

    Scene() {
        Engine& e = world.engine;
        e.addOverlay(&overlay);
        e.createObject("Camera")->addComponent<Camera>()->orthographicSize = 5;
        pet = e.createObject("pet");
        petSprite = pet->addComponent<SpriteRenderer>();
        petSprite->sprite = "sprites/pet.svg";
        animator = pet->addComponent<Animator>();
        animator->states["Sleep"] = Animator::Clip{{"sprites/sleep1.svg", "sprites/sleep2.svg"}, 2, true};
        animator->states["Stay"] = Animator::Clip{{"sprites/pet.svg"}, 6, true};
        animator->defaultState = "Stay";
        canvas = e.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
        SceneObject* text = e.createObject("Day", canvas);
        text->addComponent<RectTransform>()->setAnchored({0.5f, 0.9f}, {0, 0}, {300, 60});
        label = text->addComponent<UiText>();
        label->text = "Day 1";
        SceneObject* p = e.createObject("Panel", canvas);
        panelRect = p->addComponent<RectTransform>();
        panelRect->setAnchored({0.5f, 0.5f}, {0, 0}, {200, 100});
        panel = p->addComponent<UiImage>();
        fade = p->addComponent<FadeTween>();
        fade->duration = 0.1f;
        SceneObject* f = e.createObject("Field", canvas);
        f->addComponent<RectTransform>()->setAnchored({0.5f, 0.2f}, {0, 0}, {300, 60});
        field = f->addComponent<UiInputField>();
        gui = e.createObject("Gui")->addComponent<GuiLabel>();
        seenFromGui = e.createObject("Seen")->addComponent<SeenFromGui>();
        seenFromGui->backend = &world.backend;
        world.frames(3, kStep);
    }
    int drawnOver(int frames) {
        int before = world.backend.framesPresented();
        world.frames(frames, kStep);
        return world.backend.framesPresented() - before;
    }
};

TEST(Redraw, AStillSceneIsDrawnOnceAndThenNotAgain) {
    Scene s;
    EXPECT_EQ(s.world.backend.framesPresented(), 1);
    const std::vector<DrawCall> picture = s.world.backend.frameCalls();
    EXPECT_FALSE(picture.empty());
    EXPECT_EQ(s.drawnOver(120), 0);
    EXPECT_FALSE(s.world.engine.frameDrawn());
    // The painter still holds the picture on screen.
    EXPECT_EQ(s.world.backend.frameCalls().size(), picture.size());
}

// A scene that only passes through, with nothing to draw, presents no blank frame; the first
// scene with a picture is the first frame presented.
TEST(Redraw, NothingIsPresentedBeforeThereIsAPicture) {
    TestWorld world;
    world.frames(3, kStep);
    EXPECT_EQ(world.backend.framesPresented(), 0);
    world.engine.createObject("Camera")->addComponent<Camera>()->orthographicSize = 5;
    world.frames(3, kStep);
    EXPECT_EQ(world.backend.framesPresented(), 1);
}

// Each change shows in exactly one frame, after which the scene is still again.
TEST(Redraw, EveryKindOfChangeIsDrawnExactlyOnce) {
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
    };
    const std::vector<Case> cases{
        {"sprite moved", [](Scene& s) { s.pet->transform.localPosition.x += 0.5f; }},
        {"sprite turned", [](Scene& s) { s.pet->transform.localEulerAngles.z = 10; }},
        {"sprite mirrored", [](Scene& s) { s.pet->transform.localScale.x = -1; }},
        {"sprite tinted", [](Scene& s) { s.petSprite->color = Color(1, 0.5f, 0.5f, 1); }},
        {"sprite hidden", [](Scene& s) { s.pet->setActive(false); }},
        {"animation state", [](Scene& s) { s.animator->states["Stay"].frames = {"sprites/other.svg"}, s.animator->reshow(); }},
        {"text", [](Scene& s) { s.label->text = "Day 2"; }},
        {"text colour", [](Scene& s) { s.label->color = Color(1, 0, 0, 1); }},
        {"panel colour", [](Scene& s) { s.panel->color = Color(0, 0, 1, 1); }},
        {"panel opacity", [](Scene& s) { s.panelRect->alpha = 0.5f; }},
        {"panel moved", [](Scene& s) { s.panelRect->setAnchored({0.5f, 0.6f}, {0, 0}, {200, 100}); }},
        {"panel hidden", [](Scene& s) { s.panel->object().setActive(false); }},
        {"panel picture", [](Scene& s) { s.panel->sprite = std::string("sprites/food.svg"); }},
        {"text disabled", [](Scene& s) { s.label->enabled = false; }},
        {"canvas resolution", [](Scene& s) { s.canvas->getComponent<Canvas>()->referenceResolution = Vec2(600, 900); }},
        {"typed text", [](Scene& s) { s.field->insert("Ham"); }},
        {"composition", [](Scene& s) { s.field->focused = true, s.field->composition = "はむ"; }},
        {"gui label shown", [](Scene& s) { s.gui->text = "Music 1"; }},
        {"camera background", [](Scene& s) { s.world.engine.findObject("Camera")->getComponent<Camera>()->backgroundColor = Color(0.2f, 0.2f, 0.2f, 1); }},
        {"picture lost", [](Scene& s) { s.world.engine.markDirty(); }},
        {"screenshot", [](Scene& s) { s.world.engine.beforePresent = [&s] { s.world.engine.beforePresent = nullptr; }; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        ASSERT_EQ(s.drawnOver(10), 0);
        c.change(s);
        EXPECT_EQ(s.drawnOver(1), 1);
        EXPECT_EQ(s.drawnOver(60), 0);
    }
}

// Changes that last a while are drawn in each frame they move the picture, and no more.
TEST(Redraw, AnimationsAreDrawnOncePerFrameOfChange) {
    {
        SCOPED_TRACE("sleep animation at 2 frames a second");
        Scene s;
        s.animator->setTrigger("Sleep");
        EXPECT_EQ(s.drawnOver(120), 4);   // the first frame of the state, then one every half second
    }
    {
        SCOPED_TRACE("tween");
        Scene s;
        // Half a unit at 3 units a second: ten frames of movement, then still.
        s.world.engine.tweens().moveBySpeed(*s.pet, TweenRunner::Axis::Y, 0.5f, 3.0f, TweenRunner::Ease::Linear);
        int drawn = s.drawnOver(60);
        EXPECT_GE(drawn, 9);
        EXPECT_LE(drawn, 11);
        EXPECT_EQ(s.drawnOver(60), 0);
    }
    {
        SCOPED_TRACE("fade of 0.1 s");
        Scene s;
        s.fade->playForward();
        int drawn = s.drawnOver(60);
        EXPECT_GE(drawn, 6);
        EXPECT_LE(drawn, 7);
        EXPECT_EQ(s.drawnOver(60), 0);
    }
    {
        SCOPED_TRACE("particles");
        Scene s;
        auto* burst = s.world.engine.createObject("burst")->addComponent<ParticleSystem>();
        burst->lifetime = 0.25f;
        int drawn = s.drawnOver(60);
        EXPECT_GE(drawn, 15);
        EXPECT_LE(drawn, 17);
        EXPECT_EQ(s.drawnOver(60), 0);
    }
}

TEST(Redraw, ADialogIsDrawnWhenItOpensAndWhenItCloses) {
    Scene s;
    s.dialogs.showMessage(std::string("Hello"), "A message", [](bool) {});
    EXPECT_EQ(s.drawnOver(1), 1);
    EXPECT_EQ(s.drawnOver(60), 0);
    ASSERT_TRUE(s.dialogs.answer(DialogQueue::Answer::Positive));
    EXPECT_EQ(s.drawnOver(1), 1);
    EXPECT_EQ(s.drawnOver(60), 0);
}

// The picture on screen in words: texture ids differ between backends that made them in another order.
std::vector<std::string> described(const TestBackend& b) {
    std::vector<std::string> out;
    for (const DrawCall& c : b.frameCalls()) {
        char geometry[160];
        std::snprintf(geometry, sizeof geometry, " %g,%g %gx%g in %g,%g %gx%g rgba %g %g %g %g turned %g %d%d", c.rect.x,
                      c.rect.y, c.rect.width, c.rect.height, c.clip.x, c.clip.y, c.clip.width, c.clip.height, c.color.r,
                      c.color.g, c.color.b, c.color.a, c.angle, c.flipX, c.flipY);
        out.push_back(std::to_string(int(c.kind)) + " " + (c.texture ? b.textureName(c.texture) : "") + geometry);
    }
    return out;
}

// Frames nobody sees (a command-line run) make no draw calls; a frame that becomes seen, as one a
// capture is asked for in, shows what a seen run shows, whether that was asked before the frame or
// from its GUI pass.
TEST(Redraw, FramesNobodySeesAreNotDrawnAndASeenOneIsWhole) {
    for (bool fromGui : {false, true}) {
        SCOPED_TRACE(fromGui ? "seen from the GUI pass" : "seen from the frame's start");
        Scene seen, unseen;
        unseen.world.backend.setFramesSeen(false);
        for (Scene* s : {&seen, &unseen}) {
            s->pet->transform.localPosition.x += 0.5f;
            s->label->text = "Day 2";
            s->gui->text = "Music 1";
            s->animator->setTrigger("Sleep");
        }
        seen.drawnOver(30);
        EXPECT_EQ(unseen.drawnOver(30), 0);
        EXPECT_EQ(std::count(unseen.world.backend.renderedTexts.begin(), unseen.world.backend.renderedTexts.end(), "Day 2"), 0)
            << "nothing is made for a picture nobody sees";

        if (fromGui) unseen.seenFromGui->armed = true;
        else unseen.world.backend.setFramesSeen(true);
        seen.drawnOver(1);
        EXPECT_EQ(unseen.drawnOver(1), 1);
        EXPECT_EQ(described(unseen.world.backend), described(seen.world.backend));

        unseen.world.backend.setFramesSeen(false);
        EXPECT_EQ(unseen.drawnOver(60), 0) << "the sleep animation goes on unseen";
    }
}

TEST(Redraw, ATextureReleasedWhileAFrameIsKeptLivesUntilTheFrameIsDone) {
    Scene s;
    s.label->text = "Day 2";
    s.world.frames(1, kStep);
    // The text's old texture went after the frame; the new one is what the picture drew.
    bool drawsDay2 = false;
    for (const DrawCall& c : s.world.backend.frameCalls())
        if (c.kind == DrawCall::Kind::Texture && s.world.backend.textureName(c.texture) == "Day 2") drawsDay2 = true;
    EXPECT_TRUE(drawsDay2);
    for (const DrawCall& c : s.world.backend.frameCalls())
        EXPECT_NE(s.world.backend.textureName(c.texture), "Day 1");
}
}  // namespace
