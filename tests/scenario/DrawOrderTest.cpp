#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/headless/HeadlessBackend.h"
#include "scenario/ScenarioFixture.h"

namespace {
class DrawOrderTest : public ScenarioTest {
protected:
    // Positions in the last frame's calls of the pictures whose path ends so, or of a text.
    std::vector<size_t> picturesNamed(const std::string& suffix) const {
        return where([&](const std::string& name, bool text) {
            return !text && name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
        });
    }
    std::vector<size_t> texts(const std::string& value) const {
        return where([&](const std::string& name, bool text) { return text && name == value; });
    }

private:
    template <class Match>
    std::vector<size_t> where(Match match) const {
        const HeadlessBackend& b = driver->backend();
        std::vector<size_t> out;
        const std::vector<DrawCall>& calls = b.frameCalls();
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].kind == DrawCall::Kind::Texture && match(b.textureName(calls[i].texture), b.isText(calls[i].texture)))
                out.push_back(i);
        return out;
    }
};

TEST_F(DrawOrderTest, FallingPelletsPassBehindTheHud) {
    launch("en");
    // The pellets appear at the top of the cage, where the day text is, and fall from there.
    run(std::string(kFirstLaunchFrames) + "\nanswer positive\nanswer positive\nwait 1\nbutton food\nbutton food\nbutton food\nframes 2");
    std::vector<size_t> pellets = picturesNamed("sprites/food.svg");
    std::vector<size_t> day = texts("Day 1");
    ASSERT_GE(pellets.size(), 4u);   // three falling, and the icon of the food chip
    ASSERT_EQ(day.size(), 2u);       // its shadow and itself
    const size_t fallingLast = pellets[pellets.size() - 2];
    EXPECT_LT(fallingLast, day.front());
    EXPECT_GT(pellets.back(), day.back());   // the chip's icon is part of the interface
    ASSERT_FALSE(texts("Hamster").empty());
    EXPECT_LT(fallingLast, texts("Hamster").front());
}
}  // namespace
