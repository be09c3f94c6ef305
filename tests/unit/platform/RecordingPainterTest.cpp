#include <gtest/gtest.h>

#include <vector>

#include "engine/DrawCommand.h"
#include "unit/support/TestBackend.h"

namespace {

DrawCommand command(DrawCommand::Kind kind, TextureId texture, Rect rect) {
    DrawCommand c;
    c.kind = kind;
    c.texture = texture;
    c.rect = rect;
    c.color = Color(0.5f, 0.25f, 1, 1);
    return c;
}

void expectSameCalls(const std::vector<DrawCall>& a, const std::vector<DrawCall>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].kind, b[i].kind) << i;
        EXPECT_EQ(a[i].texture, b[i].texture) << i;
        EXPECT_EQ(a[i].rect, b[i].rect) << i;
        EXPECT_EQ(a[i].clip, b[i].clip) << i;
        EXPECT_EQ(a[i].color, b[i].color) << i;
    }
}

}  // namespace

// A frame handed over whole reads back as the same calls as one made call by call, even when a
// text it drew is released before anyone looks, and when more calls follow it one by one.
TEST(RecordingPainter, AFrameTakenWholeReadsAsTheSameCallsAsOneMadeCallByCall) {
    TestBackend whole, byCall;
    int w = 0, h = 0;
    const TextureId picture = whole.loadTexture("a.png", 8, 8);
    const TextureId text = whole.renderText("hi", TextStyle{}, w, h);
    ASSERT_EQ(picture, byCall.loadTexture("a.png", 8, 8));
    ASSERT_EQ(text, byCall.renderText("hi", TextStyle{}, w, h));

    const std::vector<DrawCommand> frame = {
        command(DrawCommand::Kind::Viewport, 0, Rect(10, 20, 100, 200)),
        command(DrawCommand::Kind::Clear, 0, Rect()),
        command(DrawCommand::Kind::Texture, picture, Rect(1, 2, 3, 4)),
        command(DrawCommand::Kind::Texture, 999, Rect(1, 2, 3, 4)),   // unknown: nothing drawn
        command(DrawCommand::Kind::Texture, text, Rect(5, 6, 7, 8)),
        command(DrawCommand::Kind::Fill, 0, Rect(0, 0, 9, 9)),
        command(DrawCommand::Kind::Circle, 0, Rect(50, 60, 5, 0)),
        command(DrawCommand::Kind::Circle, 0, Rect(50, 60, 0, 0)),    // no radius: nothing drawn
    };
    whole.beginFrame();
    whole.drawCommands(frame.data(), frame.size());
    whole.releaseTexture(text);
    whole.fillRect(Rect(1, 1, 1, 1), Color(1, 0, 0, 1));
    whole.endFrame();

    byCall.beginFrame();
    byCall.Backend::drawCommands(frame.data(), frame.size());
    byCall.releaseTexture(text);
    byCall.fillRect(Rect(1, 1, 1, 1), Color(1, 0, 0, 1));
    byCall.endFrame();

    ASSERT_EQ(byCall.frameCalls().size(), 6u);
    expectSameCalls(whole.frameCalls(), byCall.frameCalls());
    EXPECT_EQ(whole.framesPresented(), 1);

    // The next frame replaces the last whole.
    whole.beginFrame();
    whole.drawCommands(frame.data(), 2);
    EXPECT_EQ(whole.frameCalls().size(), 1u);
}
