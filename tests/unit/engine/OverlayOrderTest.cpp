/*
 * Checks how the engine hands input to stacked overlays, and that it has them release their
 * textures as it is destroyed, by reading the log each Taker writes its calls to.
 */
#include <gtest/gtest.h>

#include "engine/Overlay.h"
#include "unit/support/TestWorld.h"

namespace {
struct Taker : Overlay {
    std::vector<std::string>* log;
    std::string name;
    // True ends the search, so the overlay below is not asked; false passes the event on to it.
    bool takes = true;
    Taker(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
    bool handlePointer(const PointerEvent&, int, int) override {
        log->push_back(name);
        return takes;
    }
    bool handleEscape() override {
        log->push_back(name + " escape");
        return takes;
    }
    void draw(Backend&) override {}
    void releaseTextures() override { log->push_back(name + " released"); }
};

TEST(OverlayOrder, TheOverlayOnTopIsAskedFirst) {
    TestWorld w;
    std::vector<std::string> log;
    Taker below(&log, "below"), above(&log, "above");
    w.engine.addOverlay(&below);
    w.engine.addOverlay(&above);
    w.engine.deliverPointer({PointerEvent::Kind::Down, {1, 1}});
    w.engine.deliverEscape();
    EXPECT_EQ(log, (std::vector<std::string>{"above", "above escape"}));
    log.clear();
    above.takes = false;
    w.engine.deliverPointer({PointerEvent::Kind::Down, {1, 1}});
    EXPECT_EQ(log, (std::vector<std::string>{"above", "below"}));
}

// An overlay may outlive the engine (the app declares it first): its textures go while the
// engine's frame recorder they were made on still exists.
TEST(OverlayOrder, AnOverlayThatOutlivesTheEngineGivesBackItsTexturesAsTheEngineGoes) {
    // Log and panel are declared outside the block because the engine's destruction, at the
    // closing brace, still calls the panel, which writes to the log.
    std::vector<std::string> log;
    Taker panel(&log, "panel");
    {
        TestWorld w;
        w.engine.addOverlay(&panel);
    }
    // One entry exactly: a second release would fail here too.
    EXPECT_EQ(log, std::vector<std::string>{"panel released"});
}
}  // namespace
