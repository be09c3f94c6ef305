/*
 * Opens dialogs on a DialogQueue, draws them through a DialogOverlay on a test backend and feeds
 * it presses and Escape. The tests then check the answer that reaches the callback and what stays
 * open in the queue. A dialog has to be drawn before its button rectangles are read, since the
 * clicks are aimed at the centres of those rectangles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/DialogQueue.h"
#include "platform/desktop/DialogOverlay.h"
#include "unit/support/TestBackend.h"

namespace {
// The overlay is built from the queue, so dialogs has to stay declared before it.
struct DialogOverlayTest : ::testing::Test {
    TestBackend backend;
    DialogQueue dialogs;
    DialogOverlay overlay{dialogs};
    std::optional<bool> answered;

    DialogService::Callback record() {
        return [this](bool positive) { answered = positive; };
    }
    // True only if the overlay took both halves of the press; both are sent even when the first is
    // refused.
    bool click(Vec2 at) {
        bool down = overlay.handlePointer({PointerEvent::Kind::Down, at}, backend.width, backend.height);
        bool up = overlay.handlePointer({PointerEvent::Kind::Up, at}, backend.width, backend.height);
        return down && up;
    }
    Vec2 centre(size_t button) {
        Rect r = overlay.buttonRects().at(button);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

TEST_F(DialogOverlayTest, AMessagesOneButtonAnswersIt) {
    dialogs.setLabels("OK", "Cancel", "Close");
    dialogs.showMessage(std::string("Completed!"), "Clean once a week.", record());
    overlay.draw(backend);
    ASSERT_EQ(overlay.buttonRects().size(), 1u);
    EXPECT_TRUE(click(centre(0)));
    // An empty optional equals neither true nor false, so this also proves that the callback ran.
    EXPECT_EQ(answered, true);
    EXPECT_TRUE(dialogs.open().empty());
}

TEST_F(DialogOverlayTest, AChoiceHasNegativeOnTheLeftAndPositiveOnTheRight) {
    for (bool positive : {false, true}) {
        answered.reset();
        dialogs.showChoice("Quit Application?", record());
        overlay.draw(backend);
        ASSERT_EQ(overlay.buttonRects().size(), 2u);
        EXPECT_LT(overlay.buttonRects()[0].x, overlay.buttonRects()[1].x);
        click(centre(positive ? 1 : 0));
        EXPECT_EQ(answered, positive);
    }
}

TEST_F(DialogOverlayTest, EveryPressIsTakenWhileADialogIsOpenButOnlyButtonsAnswer) {
    EXPECT_FALSE(click({10, 10})) << "nothing open: the scene gets the press";
    dialogs.showChoice("Quit Application?", record());
    EXPECT_TRUE(click({270, 480})) << "not drawn yet: the press is only blocked";
    overlay.draw(backend);
    EXPECT_TRUE(click({5, 5}));
    EXPECT_FALSE(answered.has_value());
    EXPECT_EQ(dialogs.open().size(), 1u);
}

TEST_F(DialogOverlayTest, EscapeClosesAChoiceAsItsNegativeButton) {
    EXPECT_FALSE(overlay.handleEscape());
    dialogs.showChoice("Quit Application?", record());
    overlay.draw(backend);
    EXPECT_TRUE(overlay.handleEscape());
    EXPECT_EQ(answered, false);
    EXPECT_TRUE(dialogs.open().empty());
}
TEST_F(DialogOverlayTest, TheBoxStaysByTheCageAndScalesWithTheSmallerSide) {
    struct Size {
        int width, height;
    };
    // The scales come to 1, 2, 0.5625, 0.5625 and about 0.556. At 1920x540 the cap on the box is
    // 600 * 0.5625 = 337.5, not 0.8 * 1920 = 1536; at 300x900 the width decides, with 240.
    for (Size size : {Size{540, 960}, Size{1080, 1920}, Size{960, 540}, Size{1920, 540}, Size{300, 900}}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        backend.width = size.width;
        backend.height = size.height;
        dialogs.showChoice("Quit Application?", record());
        overlay.draw(backend);
        const std::vector<Rect> rects = overlay.buttonRects();
        ASSERT_EQ(rects.size(), 2u);
        const float left = rects[0].x, right = rects[1].x + rects[1].width;
        // The interface scale: the design's 540x960 fitted into the window.
        const float scale = std::min(float(size.width) / 540, float(size.height) / 960);
        EXPECT_LE(right - left, std::min(0.8f * float(size.width), 600 * scale) + 1) << "the box is too wide";
        // Equal margins mean left = width - right, so the two edges add up to the width.
        EXPECT_NEAR(left + right, float(size.width), 2) << "the box is centred";
        EXPECT_LE(rects[0].height, 84 * scale + 1) << "the buttons are sized for a taller window";
        // Closes this size's dialog so that the next pass starts with an empty queue.
        EXPECT_TRUE(overlay.handleEscape());
    }
}
}  // namespace
