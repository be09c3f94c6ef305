#include "engine/Task.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "unit/support/TestWorld.h"

namespace {
using Log = std::vector<std::string>;
constexpr double kDt = 1.0 / 60.0;

// Logs its update and GUI hooks with the frame number, so task steps can be placed among them.
class Host : public Behaviour<Host> {
public:
    Log* log = nullptr;
    bool startTaskInFirstUpdate = false;
    std::function<Task()> makeTask;
    void update() override {
        note("update");
        if (startTaskInFirstUpdate && makeTask) {
            startTaskInFirstUpdate = false;
            startTask(makeTask());
        }
    }
    void onGui() override { note("gui"); }
    void note(const std::string& what) {
        if (log) log->push_back(what + std::to_string(engine().frameCount()));
    }
};

Task waitThenMark(double seconds, std::vector<uint64_t>& resumedAt, const Engine& e) {
    co_await waitSeconds(seconds);
    resumedAt.push_back(e.frameCount());
}

Task noteAround(Log& log, const Engine& e, bool atEndOfFrame) {
    log.push_back("step1@" + std::to_string(e.frameCount()));
    if (atEndOfFrame) co_await endOfFrame();
    else co_await nextFrame();
    log.push_back("step2@" + std::to_string(e.frameCount()));
}

struct SetOnDestruction {
    bool* flag;
    ~SetOnDestruction() { *flag = true; }
};

Task countSteps(int& steps, bool& frameDestroyed) {
    SetOnDestruction guard{&frameDestroyed};
    ++steps;
    co_await nextFrame();
    ++steps;
    co_await waitSeconds(0.05);
    ++steps;
    co_await waitSeconds(100.0);
    ++steps;
}

struct TaskWorld {
    Log log;
    TestWorld world;
    Host* host = world.engine.createObject("Host")->addComponent<Host>();
    TaskWorld() { host->log = &log; }
};

TEST(TaskStart, TheFirstStepRunsInsideStartTask) {
    TaskWorld w;
    int steps = 0;
    bool gone = false;
    w.host->startTask(countSteps(steps, gone));
    EXPECT_EQ(steps, 1);
    w.world.frames(1, kDt);
    EXPECT_EQ(steps, 2);
}

TEST(TaskWait, SecondsResumeOnTheFirstFrameWhoseGameTimeReachedThem) {
    struct Case {
        double seconds;
        uint64_t frames;   // frames after the start, at 60 a second
    };
    for (Case c : std::vector<Case>{{0.1, 6}, {0.5, 30}}) {
        SCOPED_TRACE(c.seconds);
        TaskWorld w;
        w.world.frames(3, kDt);   // start at a game time that is not 0
        std::vector<uint64_t> resumedAt;
        w.host->startTask(waitThenMark(c.seconds, resumedAt, w.world.engine));
        w.world.frames(int(c.frames) - 1, kDt);
        EXPECT_TRUE(resumedAt.empty());
        w.world.frames(5, kDt);
        EXPECT_EQ(resumedAt, std::vector<uint64_t>{3 + c.frames});
    }
}

TEST(TaskWait, FrameWaitsResumeInTheirPlaceInTheFrame) {
    struct Case {
        bool atEndOfFrame;
        Log expected;
    };
    const std::vector<Case> cases = {
        // Started in frame 1's update: the next frame resumes it after that frame's updates.
        {false, {"update1", "step1@1", "gui1", "update2", "step2@2", "gui2"}},
        // The end of the same frame, after the GUI pass.
        {true, {"update1", "step1@1", "gui1", "step2@1", "update2", "gui2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atEndOfFrame ? "endOfFrame" : "nextFrame");
        TaskWorld w;
        w.host->startTaskInFirstUpdate = true;
        Log* log = &w.log;
        const Engine* e = &w.world.engine;
        bool eof = c.atEndOfFrame;
        w.host->makeTask = [log, e, eof] { return noteAround(*log, *e, eof); };
        w.world.frames(2, kDt);
        EXPECT_EQ(w.log, c.expected);
    }
}

enum class Await { EndOfFrame, NextFrame, Seconds, External };

std::string nameOf(Await a) {
    switch (a) {
    case Await::EndOfFrame: return "endOfFrame";
    case Await::NextFrame: return "nextFrame";
    case Await::Seconds: return "seconds";
    case Await::External: return "external";
    }
    return "?";
}

// Signals an armed outside event in every update, so an External wait ends in the next timed pass.
class Signaller : public Behaviour<Signaller> {
public:
    std::shared_ptr<uint64_t> armed;
    uint64_t lastGuiFrame = 0;
    void update() override {
        if (armed && *armed) engine().tasks().signal(*armed);
    }
    void onGui() override { lastGuiFrame = engine().frameCount(); }
};

// Where a task step runs: "end<N>" after frame N's GUI pass, "timed<N>" before it.
std::string placeIn(const Engine& e, const Signaller& s) {
    return (s.lastGuiFrame == e.frameCount() ? "end" : "timed") + std::to_string(e.frameCount());
}

// Any one of the awaiters, chosen by a test case.
struct AwaitOne {
    Await kind;
    Signaller& signaller;
    ExternalAwaiter event;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        switch (kind) {
        case Await::EndOfFrame: endOfFrame().await_suspend(h); break;
        case Await::NextFrame: nextFrame().await_suspend(h); break;
        case Await::Seconds: waitSeconds(kDt).await_suspend(h); break;   // one frame's worth of game time
        case Await::External:
            event.await_suspend(h);
            signaller.armed = event.id;
            break;
        }
    }
    void await_resume() { signaller.armed.reset(); }
};

Task awaitTwo(Await first, Await second, Signaller& s, Log& log) {
    // Named, since GCC 12 destroys a temporary awaiter with members twice.
    AwaitOne one{first, s, {}};
    co_await one;
    log.push_back(placeIn(s.engine(), s));
    AwaitOne two{second, s, {}};
    co_await two;
    log.push_back(placeIn(s.engine(), s));
}

TEST(TaskWait, EveryPairOfAwaitersResumesAtTheFirstPlaceThatSatisfiesEach) {
    using A = Await;
    struct Case {
        Await first, second;
        Log expected;   // the places of the two resumes, for a task started in frame 1's update
    };
    // From an update, the end of the frame is the same frame's end pass and the others wait for
    // the next frame's timed pass; after the end pass, a next frame or a frame's worth of
    // seconds is the following timed pass, and another end of frame the following end pass.
    const std::vector<Case> cases = {
        {A::EndOfFrame, A::EndOfFrame, {"end1", "end2"}},  {A::EndOfFrame, A::NextFrame, {"end1", "timed2"}},
        {A::EndOfFrame, A::Seconds, {"end1", "timed2"}},   {A::EndOfFrame, A::External, {"end1", "timed2"}},
        {A::NextFrame, A::EndOfFrame, {"timed2", "end2"}}, {A::NextFrame, A::NextFrame, {"timed2", "timed3"}},
        {A::NextFrame, A::Seconds, {"timed2", "timed3"}},  {A::NextFrame, A::External, {"timed2", "timed3"}},
        {A::Seconds, A::EndOfFrame, {"timed2", "end2"}},   {A::Seconds, A::NextFrame, {"timed2", "timed3"}},
        {A::Seconds, A::Seconds, {"timed2", "timed3"}},    {A::Seconds, A::External, {"timed2", "timed3"}},
        {A::External, A::EndOfFrame, {"timed2", "end2"}},  {A::External, A::NextFrame, {"timed2", "timed3"}},
        {A::External, A::Seconds, {"timed2", "timed3"}},   {A::External, A::External, {"timed2", "timed3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.first) + " then " + nameOf(c.second));
        Log log;
        TestWorld world;
        auto* s = world.engine.createObject("Signaller")->addComponent<Signaller>();
        Host* host = world.engine.createObject("Host")->addComponent<Host>();
        host->startTaskInFirstUpdate = true;
        host->makeTask = [&c, s, &log] { return awaitTwo(c.first, c.second, *s, log); };
        world.frames(4, kDt);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(TaskStop, AStoppedTaskTakesNoFurtherStep) {
    TaskWorld w;
    int steps = 0;
    bool gone = false;
    TaskHandle handle = w.host->startTask(countSteps(steps, gone));
    EXPECT_TRUE(w.world.engine.tasks().isRunning(handle));
    w.host->stopTask(handle);
    EXPECT_FALSE(w.world.engine.tasks().isRunning(handle));
    w.world.frames(10, kDt);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(gone);
    EXPECT_EQ(w.world.engine.tasks().count(), 0u);
}

TEST(TaskLifetime, ATaskEndsWithItsOwnersObject) {
    TaskWorld w;
    int steps = 0;
    bool gone = false;
    w.host->startTask(countSteps(steps, gone));
    w.world.frames(1, kDt);
    ASSERT_EQ(steps, 2);
    w.world.engine.destroy(&w.host->object());
    w.world.frames(10, kDt);   // past the 0.05 s the task was waiting for
    EXPECT_EQ(steps, 2);
    EXPECT_TRUE(gone);   // its locals are released too
    EXPECT_EQ(w.world.engine.tasks().count(), 0u);
}
}  // namespace
