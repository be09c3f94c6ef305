/*
 * Checks a backend that passes frames to a headless one and, only when a capture was asked for,
 * also draws that frame through a second renderer made by a factory. Texture ids are given out
 * before any renderer exists, and the renderer makes its pictures when a captured frame needs
 * them. The order is requestCapture(), beginFrame(), the draw calls, savePng(), endFrame().
 * Another test checks that handing over a list of commands equals making the same calls one by
 * one.
 */
#include <gtest/gtest.h>

#include "platform/headless/CaptureBackend.h"

#include <string>
#include <vector>

#include "engine/DrawCommand.h"
#include "unit/support/TestBackend.h"

namespace {
// The offscreen renderer's part: what it was asked to make and draw.
struct RecordingRenderer : TestBackend {
    std::vector<std::string> made;
    std::vector<Rect> drawn;
    std::vector<std::string> saved;
    int nextId = 100;
    TextureId loadTexture(const std::string& path, int w, int h) override {
        made.push_back(path + " " + std::to_string(w) + "x" + std::to_string(h));
        return nextId++;
    }
    TextureId renderText(const std::string& text, const TextStyle&, int& w, int& h) override {
        made.push_back("text " + text);
        // Smaller than the box the test draws the text in, so the centring can be seen in the
        // drawn rectangle.
        w = 40;
        h = 20;
        return nextId++;
    }
    void drawTexture(TextureId, const Rect& dst, float, bool, bool, Color) override { drawn.push_back(dst); }
    bool savePng(const std::string& path) override {
        saved.push_back(path);
        return true;
    }
};

struct CaptureBackendTest : ::testing::Test {
    TestBackend headless;
    // Borrowed, as the backend owns the renderer. It stays null until the factory has run, so it
    // is read only after a captured frame has begun.
    RecordingRenderer* renderer = nullptr;
    int made = 0;
    CaptureBackend backend{headless, [this](int w, int h) -> std::unique_ptr<Backend> {
                               ++made;
                               EXPECT_EQ(w, 540);
                               EXPECT_EQ(h, 960);
                               auto r = std::make_unique<RecordingRenderer>();
                               renderer = r.get();
                               return r;
                           }};
    std::vector<std::string> captures;

    void SetUp() override {
        backend.onCapture = [this](const std::string& p) { captures.push_back(p); };
    }
    // One frame as the engine draws it: a picture and a line of text.
    void frame(TextureId picture, TextureId text) {
        // endFrame() is left to the test, which saves the picture while the frame is still open.
        backend.beginFrame();
        backend.drawTexture(picture, Rect(0, 0, 10, 10), 0, false, false, Color::white());
        backend.drawTexture(text, Rect(100, 50, 120, 30), 0, false, false, Color::white());
    }
};

TEST_F(CaptureBackendTest, OnlyAFrameWithACaptureIsDrawnAndItsPicturesAreMadeThen) {
    int w = 0, h = 0;
    TextureId picture = backend.loadTexture("/a.svg", 64, 32);
    EXPECT_EQ(backend.loadTexture("/a.svg", 64, 32), picture) << "one id per picture and size";
    TextureId text = backend.renderText("Day 1", TextStyle{}, w, h);
    EXPECT_NE(picture, 0);
    EXPECT_NE(text, 0);

    frame(picture, text);
    EXPECT_FALSE(backend.savePng("/x.png")) << "no captured frame was drawn";
    backend.endFrame();
    EXPECT_EQ(made, 0) << "nothing is made before a capture";

    backend.requestCapture();
    frame(picture, text);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->made, (std::vector<std::string>{"/a.svg 64x32", "text Day 1"}));
    // The picture comes first, then the text. The text box is 120 by 30 at (100, 50) and the real
    // text 40 by 20, so it lands at 100 + 80 / 2 = 140 and 50 + 10 / 2 = 55.
    ASSERT_EQ(renderer->drawn.size(), 2u);
    // The text at its real size, centred in the box the headless layout gave it.
    EXPECT_EQ(renderer->drawn[1], Rect(140, 55, 40, 20));
    EXPECT_TRUE(backend.savePng("/shot.png"));
    backend.endFrame();
    EXPECT_EQ(captures, std::vector<std::string>{"/shot.png"});

    // The request held for one frame only: the drawn count stays at two.
    frame(picture, text);
    EXPECT_EQ(renderer->drawn.size(), 2u) << "the next frame is not drawn offscreen";
    backend.endFrame();
    backend.requestCapture();
    frame(picture, text);
    EXPECT_EQ(made, 1) << "the renderer is kept";
    EXPECT_EQ(renderer->made.size(), 2u) << "and so are the pictures it made";
    backend.endFrame();
}

// A headless backend that cannot make one picture.
struct MissingPicture : TestBackend {
    TextureId loadTexture(const std::string& path, int w, int h) override {
        return path == "/missing.svg" ? 0 : TestBackend::loadTexture(path, w, h);
    }
};

// A frame handed on whole reaches the headless backend as the same frame made call by call:
// a picture at two sizes (one headless texture), one that could not be made, a text, an empty
// text and a released one.
TEST(CaptureBackend, AFrameHandedOnWholeDrawsWhatItsCallsDraw) {
    struct Side {
        MissingPicture headless;
        CaptureBackend backend{headless, nullptr};
        std::vector<TextureId> ids;
        Side() {
            int w = 0, h = 0;
            // Both sides ask in the same order and must get equal ids. By index: 0 and 1 are one
            // picture at two sizes, 2 a picture that fails, 3 a text, 4 an empty text, 5 a text
            // released below.
            ids = {backend.loadTexture("/a.svg", 64, 32), backend.loadTexture("/a.svg", 32, 16),
                   backend.loadTexture("/missing.svg", 10, 10), backend.renderText("Day 1", TextStyle{}, w, h),
                   backend.renderText("", TextStyle{}, w, h), backend.renderText("gone", TextStyle{}, w, h)};
            backend.releaseTexture(ids.back());
        }
        std::vector<std::string> drawn() const {
            std::vector<std::string> out;
            for (const DrawCall& c : headless.frameCalls())
                out.push_back(std::to_string(int(c.kind)) + " " + headless.textureName(c.texture) + " " +
                              std::to_string(c.rect.x));
            return out;
        }
    };
    Side whole, byCall;
    // The commands carry ids of the first side and are drawn on both, so the ids must agree.
    ASSERT_EQ(whole.ids, byCall.ids);
    auto both = [&](const std::vector<size_t>& drawnIds) {
        std::vector<DrawCommand> frame;
        for (size_t i : drawnIds) {
            DrawCommand c;
            c.kind = DrawCommand::Kind::Texture;
            c.texture = whole.ids[i];
            c.rect = Rect(float(i), 0, 10, 10);
            c.color = Color::white();
            frame.push_back(c);
            DrawCommand fill;
            // Half a unit to the right of its texture: index 3 puts the texture at 3 and the fill
            // at 3.5, so a wrong order or a lost call shows.
            fill.rect = Rect(float(i) + 0.5f, 0, 1, 1);
            frame.push_back(fill);
        }
        whole.backend.beginFrame();
        whole.backend.drawCommands(frame.data(), frame.size());
        whole.backend.endFrame();
        byCall.backend.beginFrame();
        for (const DrawCommand& c : frame) {
            if (c.kind == DrawCommand::Kind::Fill) byCall.backend.fillRect(c.rect, c.color);
            else byCall.backend.drawTexture(c.texture, c.rect, 0, false, false, c.color);
        }
        byCall.backend.endFrame();
        // Zero when the sides differ, so the counts below also fail on a mismatch.
        return whole.drawn() == byCall.drawn() ? whole.drawn().size() : 0;
    };
    // Ids 0, 1 and 3 can be drawn, which makes 3 textures and 6 fills.
    EXPECT_EQ(both({0, 1, 2, 3, 4, 5}), 9u) << "both sizes and the text drawn, with every fill";
    // Ids 0 and 3 can be drawn: 2 textures and 3 fills. The calls of the frame before are no
    // longer counted.
    EXPECT_EQ(both({0, 3, 5}), 5u) << "the first size and the text drawn, with every fill";
}

TEST(CaptureBackend, WithoutARendererACaptureFails) {
    TestBackend headless;
    // There is no factory, so even a requested capture has nothing to draw with and saving must
    // report failure.
    CaptureBackend backend(headless, nullptr);
    backend.requestCapture();
    backend.beginFrame();
    EXPECT_FALSE(backend.savePng("/shot.png"));
    backend.endFrame();
}
}  // namespace
