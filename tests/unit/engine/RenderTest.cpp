/*
 * Checks what a frame draws and in what order, by building small scenes in a TestWorld, running
 * frames and reading back the calls its backend recorded. drawn() turns those calls into short
 * words, so an expected picture is a list of names in drawing order. The cases cover the order
 * across sprites, interface, GUI pass and overlays, an order changed between frames, calls left
 * from earlier frames, and things too faint to show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Gui.h"
#include "engine/Overlay.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "unit/support/TestWorld.h"

namespace {
// What a frame drew, one word a call: the picture's file name, the text, or "fill".
std::vector<std::string> drawn(const RecordingPainter& p) {
    std::vector<std::string> out;
    for (const DrawCall& c : p.frameCalls()) {
        // Kinds other than fills and textures are left out, so an overlay's circle does not show
        // in the list and is checked by itself.
        if (c.kind == DrawCall::Kind::Fill) out.push_back("fill");
        else if (c.kind != DrawCall::Kind::Texture) continue;
        else if (p.isText(c.texture)) out.push_back(p.textureName(c.texture));
        else {
            const std::string& path = p.textureName(c.texture);
            // The part after the last slash: "sprites/pet.svg" gives "pet.svg". Without a slash,
            // npos + 1 wraps to 0 and the whole name is kept.
            out.push_back(path.substr(path.find_last_of('/') + 1));
        }
    }
    return out;
}

// The name also picks the file, so a sprite named "cage" appears as "cage.svg" in drawn().
void sprite(Engine& e, const std::string& name, const std::string& layer, int order) {
    auto* r = e.createObject(name)->addComponent<SpriteRenderer>();
    r->sprite = "sprites/" + name + ".svg";
    r->sortingLayerName = layer;
    r->sortingOrder = order;
}

class GuiBox : public Behaviour<GuiBox> {
public:
    void onGui() override { engine().gui().box(Rect(0, 0, 10, 10), ""); }
};

class FillOverlay : public Overlay {
public:
    bool handlePointer(const PointerEvent&, int, int) override { return false; }
    bool handleEscape() override { return false; }
    void draw(Backend& backend) override { backend.drawCircle(Vec2(5, 5), 5, Color::white()); }
    void releaseTextures() override {}
};

TEST(Render, SpritesBySortingLayerAndOrderThenTheInterfaceThenTheGuiPassThenOverlays) {
    TestWorld world;
    Engine& e = world.engine;
    FillOverlay overlay;
    e.addOverlay(&overlay);
    e.setSortingLayers({"Background", "Food", "Player"});
    e.createObject("Camera")->addComponent<Camera>()->orthographicSize = 5;
    e.createObject("Gui")->addComponent<GuiBox>();
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    SceneObject* label = e.createObject("Label", canvas);
    label->addComponent<RectTransform>();
    label->addComponent<UiText>()->text = "Day 1";
    // Made in an order unlike the drawing order; an unknown layer draws with the first.
    sprite(e, "pet", "Player", 0);
    sprite(e, "pellet2", "Food", 2);
    sprite(e, "cage", "Background", 0);
    sprite(e, "pellet1", "Food", 1);
    // Layer outranks order: stray counts as Background, so its 5 puts it after cage (0) but still
    // before pellet1 (1) in Food.
    sprite(e, "stray", "NoSuchLayer", 5);
    world.frames(1, 0.1);
    EXPECT_EQ(drawn(world.backend),
              (std::vector<std::string>{"cage.svg", "stray.svg", "pellet1.svg", "pellet2.svg", "pet.svg", "Day 1", "fill"}));
    // back() on an empty list is undefined, so the test stops here if nothing was drawn.
    ASSERT_FALSE(world.backend.frameCalls().empty());
    EXPECT_EQ(world.backend.frameCalls().back().kind, DrawCall::Kind::Circle);   // the overlay, last
}

// The drawing order is kept between frames; a changed key reorders the very next frame.
TEST(Render, AChangedOrderDrawsInTheNewOrderAtOnce) {
    TestWorld world;
    Engine& e = world.engine;
    e.createObject("Camera")->addComponent<Camera>()->orthographicSize = 5;
    sprite(e, "cage", "Default", 0);
    sprite(e, "pet", "Default", 1);
    auto canvas = [&](const std::string& text, int order) {
        SceneObject* o = e.createObject("Canvas " + text);
        o->addComponent<Canvas>()->sortingOrder = order;
        o->addComponent<RectTransform>();
        SceneObject* label = e.createObject("Label", o);
        label->addComponent<RectTransform>();
        label->addComponent<UiText>()->text = text;
        return o->getComponent<Canvas>();
    };
    Canvas* menu = canvas("Menu", 0);
    canvas("Dialog", 1);
    // Runs frames with the first order before the keys change, so that a kept order exists to go
    // stale.
    world.frames(2, 0.1);
    EXPECT_EQ(drawn(world.backend), (std::vector<std::string>{"cage.svg", "pet.svg", "Menu", "Dialog"}));
    e.findObject("cage")->getComponent<SpriteRenderer>()->sortingOrder = 2;
    // Sprites and canvases are ordered apart: cage at 2 passes pet at 1 and Menu at 2 passes
    // Dialog at 1, yet both canvases stay after the sprites.
    menu->sortingOrder = 2;
    world.frames(1, 0.1);
    EXPECT_EQ(drawn(world.backend), (std::vector<std::string>{"pet.svg", "cage.svg", "Dialog", "Menu"}));
    // Back to a tie: the order they were made in.
    e.findObject("cage")->getComponent<SpriteRenderer>()->sortingOrder = 1;
    menu->sortingOrder = 1;
    world.frames(1, 0.1);
    EXPECT_EQ(drawn(world.backend), (std::vector<std::string>{"cage.svg", "pet.svg", "Menu", "Dialog"}));
}

TEST(Render, OnlyTheLastFrameIsKept) {
    TestWorld world;
    Engine& e = world.engine;
    e.createObject("Camera")->addComponent<Camera>();
    sprite(e, "pet", "Default", 0);
    // Fifty frames must still give one entry, so calls may not pile up from frame to frame.
    world.frames(50, 0.1);
    EXPECT_EQ(drawn(world.backend), (std::vector<std::string>{"pet.svg"}));
}

TEST(Render, NothingIsDrawnThatNoPixelCouldShow) {
    struct Case {
        float alpha;
        bool shown;
    };
    // The limit is half a step of an 8-bit channel: 0.5 / 255 rounds up to 1 of 255 and is drawn,
    // 0.49 / 255 rounds to 0 and is not.
    for (Case c : std::vector<Case>{{1.0f, true}, {0.5f / 255.0f, true}, {0.49f / 255.0f, false}, {6e-7f, false}, {0, false}}) {
        SCOPED_TRACE(c.alpha);
        TestWorld world;
        Engine& e = world.engine;
        e.createObject("Camera")->addComponent<Camera>();
        auto* r = e.createObject("pet")->addComponent<SpriteRenderer>();
        r->sprite = "sprites/pet.svg";
        r->color.a = c.alpha;
        SceneObject* canvas = e.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
        SceneObject* panel = e.createObject("Panel", canvas);
        panel->addComponent<RectTransform>()->alpha = c.alpha;
        panel->addComponent<UiImage>();
        world.frames(1, 0.1);
        // The two are the sprite, faded by its colour, and the panel, faded by its box's alpha;
        // both must show or neither.
        EXPECT_EQ(drawn(world.backend).size(), c.shown ? 2u : 0u);
    }
}
}  // namespace
