/*
 * Builds the same interface twice, once reusing kept draw calls and once walking everything each
 * frame, and requires both to draw the same. A change is applied to both, then they step in
 * lockstep while their recorded calls are compared in order. The walked one serves as the
 * reference, so no expected picture is written down anywhere. One test gives every change a fresh
 * pair; the other runs a series of changes through a single pair, where stale calls could build
 * up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeTween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"
#include "unit/support/TestWorld.h"

namespace {
constexpr double kStep = 1.0 / 60;

// The element is centred on its anchor by a zero offset, and a null parent puts it at the top of
// the scene. Graphics are added by the caller through the returned element's object.
RectTransform* box(Engine& e, const char* name, SceneObject* parent, Vec2 anchor, Vec2 size) {
    auto* rt = e.createObject(name, parent)->addComponent<RectTransform>();
    rt->setAnchored(anchor, {0, 0}, size);
    return rt;
}

// An interface with one of every kind of element: a panel with a picture, a text and a
// nested box, a group object that is no interface element, an input field, a fading badge and
// a second canvas under a faded element.
struct Hud {
    TestWorld world;
    // These point into the world and own nothing. After a case destroys the inner box or the
    // nested canvas, its pointer dangles once the frame ends, so nothing may use it after that.
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
    UiImage* panelImage = nullptr;
    UiImage* picture = nullptr;
    RectTransform* inner = nullptr;
    UiText* text = nullptr;
    UiText* grouped = nullptr;
    UiInputField* field = nullptr;
    FadeTween* fade = nullptr;
    RectTransform* holder = nullptr;
    Canvas* nested = nullptr;

    explicit Hud(bool reuse) {
        Engine& e = world.engine;
        // Set before any object exists, so that no frame of this world is made the other way. It
        // is the one difference between the two huds.
        e.reuseInterfaceCalls = reuse;
        e.createObject("Camera")->addComponent<Camera>()->orthographicSize = 5;
        SceneObject* root = e.createObject("Canvas");
        canvas = root->addComponent<Canvas>();
        root->addComponent<RectTransform>();
        panel = box(e, "Panel", root, {0.5f, 0.5f}, {300, 200});
        panelImage = panel->object().addComponent<UiImage>();
        panelImage->color = Color(0.9f, 0.8f, 0.7f, 1);
        picture = box(e, "Picture", &panel->object(), {0.2f, 0.5f}, {60, 60})->object().addComponent<UiImage>();
        picture->sprite = std::string("sprites/food.svg");
        inner = box(e, "Inner", &panel->object(), {0.7f, 0.5f}, {120, 40});
        text = inner->object().addComponent<UiText>();
        text->text = std::string("Day 1");
        SceneObject* group = e.createObject("Group", root);
        grouped = box(e, "Grouped", group, {0.5f, 0.9f}, {200, 40})->object().addComponent<UiText>();
        grouped->text = std::string("12.5cm");
        field = box(e, "Field", root, {0.5f, 0.2f}, {300, 60})->object().addComponent<UiInputField>();
        RectTransform* badge = box(e, "Badge", root, {0.9f, 0.9f}, {40, 40});
        badge->object().addComponent<UiImage>()->color = Color(1, 0, 0, 1);
        fade = badge->object().addComponent<FadeTween>();
        // Three steps of 1/60 second, so a fade ends well within the eight frames compared after a
        // change.
        fade->duration = 0.05f;
        // Has no parent, so it lies outside the first canvas. Fading, hiding or moving it reaches
        // the nested canvas from above that canvas's own root.
        holder = box(e, "Holder", nullptr, {0.5f, 0.5f}, {100, 100});
        SceneObject* second = e.createObject("Second", &holder->object());
        nested = second->addComponent<Canvas>();
        nested->sortingOrder = 5;
        second->addComponent<RectTransform>();
        box(e, "Cover", second, {0.5f, 0.1f}, {200, 50})->object().addComponent<UiImage>()->color = Color(0, 0, 0, 0.5f);
        // Lets the start hooks run and the interface be drawn before a test touches it.
        world.frames(2, kStep);
    }
};

struct Call {
    DrawCall::Kind kind;
    // The name and not the id, because each hud has its own backend and ids from two backends need
    // not agree.
    std::string texture;
    Rect rect, clip;
    Color color;
    // Compares every member exactly, with no tolerance for the floats: a kept call must equal the
    // walked one to the last bit of its position.
    bool operator==(const Call&) const = default;
};

// Leaves out the clip and all of the colour but its alpha, so two calls that print alike in a
// failure can still differ in those.
void PrintTo(const Call& c, std::ostream* out) {
    *out << int(c.kind) << " '" << c.texture << "' " << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x"
         << c.rect.height << " a" << c.color.a;
}

// Keeps the order in which the calls were made, so two frames with equal calls in another order do
// not match.
std::vector<Call> picture(const Hud& h) {
    std::vector<Call> out;
    for (const DrawCall& c : h.world.backend.frameCalls())
        out.push_back({c.kind, h.world.backend.textureName(c.texture), c.rect, c.clip, c.color});
    return out;
}

// Whatever changes in the interface, a frame made from kept calls is the frame a full walk
// makes, call for call, and it is presented in the same frames.
TEST(InterfaceReuse, KeptCallsMakeTheFramesAFullWalkMakes) {
    struct Case {
        const char* name;
        // Runs once on each hud, so it must reach everything through its argument and do the same
        // thing both times.
        std::function<void(Hud&)> change;
    };
    // Many entries only assign a field and call nothing else, so the engine has to notice the
    // assignment by itself. A new property that affects drawing is covered only once it has an
    // entry here.
    const std::vector<Case> cases{
        {"text", [](Hud& h) { h.text->text = std::string("Day 2"); }},
        {"same text again", [](Hud& h) { h.text->setText("Day 1"); }},
        {"font size", [](Hud& h) { h.text->fontSize = 40; }},
        {"text colour", [](Hud& h) { h.text->color = Color(1, 0, 0, 1); }},
        {"shadow", [](Hud& h) { h.text->shadow = Color(0, 0, 0, 0.5f); }},
        {"bold", [](Hud& h) { h.text->bold = true; }},
        {"alignment", [](Hud& h) { h.text->horizontal = UiText::Align::End, h.text->vertical = UiText::Align::Start; }},
        {"overflow", [](Hud& h) { h.text->text = std::string("a long long long text"), h.text->overflow = UiText::Overflow::Ellipsis; }},
        {"text under a group object", [](Hud& h) { h.grouped->text = std::string("12.6cm"); }},
        {"image colour", [](Hud& h) { h.panelImage->color = Color(0, 0, 1, 1); }},
        {"image picture", [](Hud& h) { h.picture->sprite = std::string("sprites/water_drop.svg"); }},
        {"picture to plain colour", [](Hud& h) { h.picture->sprite = std::string(); }},
        {"anchors", [](Hud& h) { h.inner->anchorMin = h.inner->anchorMax = Vec2(0.6f, 0.4f); }},
        {"offsets", [](Hud& h) { h.inner->offsetMax = Vec2(80, 30); }},
        {"parent moved", [](Hud& h) { h.panel->setAnchored({0.4f, 0.6f}, {0, 0}, {300, 200}); }},
        {"parent opacity", [](Hud& h) { h.panel->alpha = 0.5f; }},
        {"parent transparent", [](Hud& h) { h.panel->alpha = 0.0f; }},
        {"opacity step", [](Hud& h) { h.panel->alpha *= 0.5f; }},
        {"graphic disabled", [](Hud& h) { h.text->enabled = false; }},
        {"object hidden", [](Hud& h) { h.inner->object().setActive(false); }},
        {"typed", [](Hud& h) { h.field->insert("Ham"); }},
        {"focus and composition", [](Hud& h) { h.field->focused = true, h.field->composition = std::string("はむ"); }},
        {"focus lost", [](Hud& h) { h.field->focused = true, h.world.frames(1, kStep), h.field->loseFocus(); }},
        {"reference resolution", [](Hud& h) { h.canvas->referenceResolution = Vec2(600, 900); }},
        {"nested canvas's holder faded", [](Hud& h) { h.holder->alpha = 0.3f; }},
        {"nested canvas's resolution", [](Hud& h) { h.nested->referenceResolution = Vec2(300, 600); }},
        {"canvases reordered", [](Hud& h) { h.nested->sortingOrder = -5; }},
        {"screen size", [](Hud& h) { h.world.backend.width = 600, h.world.backend.height = 800; }},
        {"fade", [](Hud& h) { h.fade->playForward(); }},
        {"picture lost", [](Hud& h) { h.world.engine.markDirty(); }},
        {"two elements, the first drawing one call more", [](Hud& h) {
             // The extra shadow call pushes the later ones back by one place, so the second
             // element's calls must be replaced at their shifted position.
             h.text->shadow = Color(0, 0, 0, 0.5f), h.grouped->text = std::string("12.7cm");
         }},
        {"two elements, the first drawing one call less", [](Hud& h) {
             // No sprite and zero alpha leave the picture nothing to draw, which moves the field's
             // calls forward while they change too.
             h.picture->sprite = std::string(), h.picture->color = Color(0, 0, 0, 0), h.field->insert("x");
         }},
        {"a parent moved and its child changed", [](Hud& h) {
             h.text->text = std::string("Day 9"), h.panel->setAnchored({0.3f, 0.6f}, {0, 0}, {300, 200});
         }},
        {"more changes than the clock keeps", [](Hud& h) {
             // No frame runs between the hundred writes, so just the last text, "99cm", can be
             // seen in the next one.
             for (int i = 0; i < 100; ++i) h.grouped->text = std::to_string(i) + "cm";
         }},
        // The shape of a canvas's subtree, and of the scene around it.
        {"element added inside", [](Hud& h) {
             box(h.world.engine, "Added", &h.panel->object(), {0.5f, 0.1f}, {20, 20})->object().addComponent<UiImage>();
         }},
        {"graphic added to an element", [](Hud& h) { h.inner->object().addComponent<UiImage>()->color = Color(0, 1, 0, 1); }},
        {"element destroyed", [](Hud& h) { h.world.engine.destroy(&h.inner->object()); }},
        {"element moved out", [](Hud& h) { h.inner->object().transform.setParent(nullptr, false); }},
        {"element moved in", [](Hud& h) { h.holder->object().transform.setParent(&h.canvas->object(), false); }},
        {"element moved between parents", [](Hud& h) { h.inner->object().transform.setParent(&h.canvas->object(), false); }},
        {"object added outside", [](Hud& h) {
             box(h.world.engine, "Outside", nullptr, {0.5f, 0.5f}, {50, 50})->object().addComponent<UiImage>();
         }},
        {"object added beside the nested canvas", [](Hud& h) {
             box(h.world.engine, "Beside", &h.holder->object(), {0.5f, 0.5f}, {50, 50})->object().addComponent<UiImage>();
         }},
        {"nested canvas's holder hidden", [](Hud& h) { h.holder->object().setActive(false); }},
        {"nested canvas destroyed", [](Hud& h) { h.world.engine.destroy(&h.nested->object()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair for each case, so no change carries over into the next.
        Hud kept(true), walked(false);
        // Settled after both were made, so that the change is the only thing that moved.
        kept.world.frames(2, kStep);
        walked.world.frames(2, kStep);
        // A difference here comes from building the interface and not from the change under test.
        ASSERT_EQ(picture(kept), picture(walked));
        // A change may run a frame itself, as "focus lost" does. Both huds get the same call, so
        // they stay in step.
        c.change(kept);
        c.change(walked);
        // Looks past the first frame because some changes take several, such as the fade, and
        // because calls kept from the changed frame are reused in the quiet ones after it.
        for (int frame = 0; frame < 8; ++frame) {
            SCOPED_TRACE(frame);
            kept.world.frames(1, kStep);
            walked.world.frames(1, kStep);
            // Equal calls need not show that one hud drew a frame the other skipped, so this is
            // compared as well.
            ASSERT_EQ(kept.world.engine.frameDrawn(), walked.world.engine.frameDrawn());
            ASSERT_EQ(picture(kept), picture(walked));
        }
        // Counts from the making of each hud, so the frames before the change are included.
        EXPECT_EQ(kept.world.backend.framesPresented(), walked.world.backend.framesPresented());
    }
}

// Every change in a row on one scene: what is kept across many changes still matches.
TEST(InterfaceReuse, ChangesInARowKeepMatchingTheFullWalk) {
    Hud kept(true), walked(false);
    kept.world.frames(2, kStep);
    walked.world.frames(2, kStep);
    // The order matters: a colour or text changed while its element is not shown must appear when
    // a later step shows it again. The green set at zero opacity, for example, has to be there
    // once the panel's alpha is back at 1.
    const std::vector<std::function<void(Hud&)>> steps{
        [](Hud& h) { h.text->text = std::string("Day 3"); },
        [](Hud& h) { h.panel->alpha = 0.0f; },
        [](Hud& h) { h.text->color = Color(0, 1, 0, 1); },   // changed while hidden by its parent
        [](Hud& h) { h.panel->alpha = 1.0f; },
        [](Hud& h) { h.inner->anchorMin = h.inner->anchorMax = Vec2(0.3f, 0.3f); },
        [](Hud& h) { h.text->enabled = false; },
        [](Hud& h) { h.text->text = std::string("Day 4"); },   // changed while disabled
        [](Hud& h) { h.text->enabled = true; },
        [](Hud& h) { h.world.backend.width = 480; },
        [](Hud& h) { h.grouped->text = std::string("13cm"), h.picture->color = Color(1, 1, 1, 0.5f); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i](kept);
        steps[i](walked);
        // Three frames let a step settle and its kept calls be reused before the next step builds
        // on them.
        for (int frame = 0; frame < 3; ++frame) {
            kept.world.frames(1, kStep);
            walked.world.frames(1, kStep);
            // Stops at the first mismatch, since every later step starts from the state this one
            // left.
            ASSERT_EQ(picture(kept), picture(walked));
        }
    }
    EXPECT_EQ(kept.world.backend.framesPresented(), walked.world.backend.framesPresented());
}
}  // namespace
