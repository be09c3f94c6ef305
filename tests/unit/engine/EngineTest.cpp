#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ReferenceRemap.h"
#include "engine/SceneManager.h"
#include "unit/support/TestWorld.h"

namespace {
using Log = std::vector<std::string>;

// Writes "label:hook" for every hook it receives; `onUpdate` lets a test act inside a frame.
class Probe : public Behaviour<Probe> {
public:
    std::string label;
    Log* log = nullptr;
    int value = 0;
    bool awoke = false;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onAwake;

    void awake() override {
        awoke = true;
        note("awake");
        if (onAwake) onAwake(*this);
    }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void onDestroy() override { note("destroy"); }

private:
    void note(const char* hook) {
        if (log) log->push_back(label + ":" + hook);
    }
};

// The fields are set after addComponent, so an awake that runs inside it is not logged.
Probe* probe(SceneObject* o, const std::string& label, Log& log) {
    Probe* p = o->addComponent<Probe>();
    p->label = label;
    p->log = &log;
    return p;
}

TEST(EngineFrame, StartsAllRunBeforeUpdatesWhichFollowComponentCreationOrder) {
    Log log;   // outlives the world, whose teardown still logs
    TestWorld world;
    SceneObject* a = world.engine.createObject("A");
    SceneObject* b = world.engine.createObject("B");
    probe(a, "1", log);
    probe(b, "2", log);
    probe(a, "3", log);   // a later component on an earlier object updates after B's
    world.frames(2, 0.1);
    EXPECT_EQ(log, (Log{"1:start", "2:start", "3:start", "1:update", "2:update", "3:update", "1:update",
                        "2:update", "3:update"}));
}

TEST(EngineFrame, AComponentMadeDuringAnUpdateAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    Log log;   // outlives the world, whose teardown still logs
    TestWorld world;
    SceneObject* maker = world.engine.createObject("Maker");
    Probe* first = probe(maker, "1", log);
    first->onUpdate = [&log](Probe& self) {
        self.onUpdate = nullptr;
        Probe* made = self.engine().createObject("Made")->addComponent<Probe>();
        made->label = "2";
        made->log = &log;
        log.push_back(made->awoke ? "made awake" : "made asleep");
    };
    world.frames(2, 0.1);
    EXPECT_EQ(log, (Log{"1:start", "1:update", "made awake", "2:start", "1:update", "2:update"}));
}

TEST(EngineFrame, ASceneAwakesEveryComponentBeforeAnyStarts) {
    Log log;   // outlives the world, whose teardown still logs
    TestWorld world;
    bool laterFoundInAwake = false;
    world.engine.scenes().registerScene("s", [&](Engine& e) {
        Probe* early = probe(e.createObject("Early"), "early", log);
        early->onAwake = [&](Probe& self) { laterFoundInAwake = self.findObject("Late") != nullptr; };
        probe(e.createObject("Late"), "late", log);
    });
    world.engine.loadSceneNow("s");
    EXPECT_TRUE(laterFoundInAwake);
    world.frames(1, 0.1);
    // Logged only because a scene's awakes wait until the builder is done.
    EXPECT_EQ(log, (Log{"early:awake", "late:awake", "early:start", "late:start", "early:update", "late:update"}));
}

// The passes keep their lists from frame to frame; enabling, showing and hiding still count in
// the frame, and within a pass from the component after the one that did it.
TEST(EngineFrame, EnablingShowingAndHidingTakeEffectAtOnce) {
    Log log;   // outlives the world, whose teardown still logs
    TestWorld world;
    Engine& e = world.engine;
    Probe* first = probe(e.createObject("A"), "1", log);
    SceneObject* b = e.createObject("B");
    Probe* second = probe(b, "2", log);
    second->enabled = false;
    SceneObject* c = e.createObject("C");
    c->setActive(false);
    probe(c, "3", log);
    world.frames(3, 0.1);
    log.clear();
    struct Step {
        const char* name;
        std::function<void()> change;
        Log expected;
    };
    const std::vector<Step> steps{
        {"enabled", [&] { second->enabled = true; }, {"2:start", "1:update", "2:update"}},
        {"hidden by an earlier update", [&] { first->onUpdate = [b](Probe&) { b->setActive(false); }; }, {"1:update"}},
        {"shown by an earlier update", [&] { first->onUpdate = [b](Probe&) { b->setActive(true); }; }, {"1:update", "2:update"}},
        {"disabled", [&] { first->onUpdate = nullptr, second->enabled = false; }, {"1:update"}},
        {"shown for the first time", [&] { c->setActive(true); }, {"3:awake", "3:start", "1:update", "3:update"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        world.frames(1, 0.1);
        EXPECT_EQ(log, step.expected);
        log.clear();
    }
}

TEST(EngineFind, NeverReturnsComponentsOnHiddenObjects) {
    Log log;   // outlives the world, whose teardown still logs
    TestWorld world;
    Engine& e = world.engine;
    SceneObject* hidden = e.createObject("Hidden");
    probe(hidden, "hidden", log);
    hidden->setActive(false);
    SceneObject* parent = e.createObject("Parent");
    parent->setActive(false);
    SceneObject* child = e.createObject("Child", parent);
    probe(child, "child", log);
    SceneObject* shown = e.createObject("Shown");
    probe(shown, "shown", log);

    ASSERT_NE(e.find<Probe>(), nullptr);
    EXPECT_EQ(e.find<Probe>()->label, "shown");
    EXPECT_EQ(e.findAll<Probe>().size(), 1u);
    EXPECT_EQ(e.findObject("Hidden"), nullptr);
    EXPECT_EQ(e.findObject("Child"), nullptr);   // shown itself, but under a hidden parent

    shown->setActive(false);
    EXPECT_EQ(e.find<Probe>(), nullptr);
    parent->setActive(true);
    ASSERT_NE(e.find<Probe>(), nullptr);
    EXPECT_EQ(e.find<Probe>()->label, "child");
    EXPECT_EQ(e.findObject("Child"), child);
}

// find and findAll answer in the order objects were made (and components added), whatever came
// and went between two asks: each step is asked right after it is done, so what the engine kept
// from the ask before is what is brought up to date.
TEST(EngineFind, KeepsCreationOrderAsObjectsAndComponentsComeAndGo) {
    Log log;   // outlives the world, whose teardown still logs
    TestWorld world;
    Engine& e = world.engine;
    SceneObject* a = e.createObject("A");
    probe(a, "a", log);
    SceneObject* b = e.createObject("B");
    probe(b, "b", log);
    auto labels = [&e] {
        std::vector<std::string> out;
        for (Probe* p : e.findAll<Probe>()) out.push_back(p->label);
        return out;
    };
    ASSERT_EQ(labels(), (std::vector<std::string>{"a", "b"}));
    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    SceneObject* c = nullptr;
    const std::vector<Step> steps{
        {"an object made", [&] { c = e.createObject("C"), probe(c, "c", log); }, {"a", "b", "c"}},
        {"a component added to an older object", [&] { probe(a, "a2", log); }, {"a", "a2", "b", "c"}},
        {"an object made and found before its component comes",
         [&] {
             SceneObject* d = e.createObject("D");
             ASSERT_EQ(e.findAll<Probe>().size(), 4u);
             probe(d, "d", log);
         },
         {"a", "a2", "b", "c", "d"}},
        {"an object destroyed", [&] { e.destroy(b), world.frames(1, 0.1); }, {"a", "a2", "c", "d"}},
        {"a copy made", [&] { e.instantiate(*c, nullptr); }, {"a", "a2", "c", "d", "c"}},
        {"one destroyed and one made in the same frame",
         [&] {
             e.destroy(a);
             probe(e.createObject("E"), "e", log);
             world.frames(1, 0.1);
         },
         {"c", "d", "c", "e"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(labels(), step.expected);
    }
}

TEST(EngineDestroy, TakesEffectAtTheEndOfTheFrame) {
    Log log;   // outlives the world, whose teardown still logs
    TestWorld world;
    Engine& e = world.engine;
    SceneObject* victim = e.createObject("Victim");
    SceneObject* victimChild = e.createObject("VictimChild", victim);
    Ref<SceneObject> victimRef = victim->ref();
    Ref<SceneObject> childRef = victimChild->ref();
    bool foundAfterDestroyCall = false;

    Probe* killer = probe(e.createObject("Killer"), "killer", log);
    Ref<Probe> victimProbe = makeRef(probe(victim, "victim", log));
    killer->onUpdate = [&](Probe& self) {
        self.onUpdate = nullptr;
        self.engine().destroy(victim);
        foundAfterDestroyCall = self.findObject("Victim") != nullptr;
    };
    world.frames(1, 0.1);
    EXPECT_TRUE(foundAfterDestroyCall);
    // The victim still updates in the frame it was destroyed in, and goes after every update.
    EXPECT_EQ(log, (Log{"killer:start", "victim:start", "killer:update", "victim:update", "victim:destroy"}));
    EXPECT_FALSE(victimRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(victimProbe);
    EXPECT_EQ(e.findObject("Victim"), nullptr);
    world.frames(1, 0.1);
    EXPECT_EQ(log.back(), "killer:update");
}

TEST(EngineScene, ASwitchKeepsOnlyObjectsMarkedToSurviveAndRunsTheBuilder) {
    TestWorld world;
    Engine& e = world.engine;
    int builtTwo = 0;
    Ref<SceneObject> keeper, keeperChild, floor, tile;
    e.scenes().registerScene("one", [&](Engine& en) {
        SceneObject* f = en.createObject("Floor");
        floor = f->ref();
        tile = en.createObject("Tile", f)->ref();
        SceneObject* k = en.createObject("Keeper");
        k->keepAcrossScenes = true;
        keeper = k->ref();
        keeperChild = en.createObject("KeeperChild", k)->ref();
    });
    e.scenes().registerScene("two", [&](Engine& en) {
        ++builtTwo;
        en.createObject("Wall");
    });
    e.loadSceneNow("one");
    Ref<SceneObject> spawned = e.createObject("Spawned")->ref();

    SceneManager::load("two");
    EXPECT_TRUE(floor);   // a load waits for the end of the frame
    EXPECT_EQ(SceneManager::currentName(), "one");
    world.frames(1, 0.1);
    EXPECT_EQ(SceneManager::currentName(), "two");
    EXPECT_EQ(builtTwo, 1);
    EXPECT_FALSE(floor);
    EXPECT_FALSE(tile);
    EXPECT_FALSE(spawned);
    EXPECT_TRUE(keeper);
    EXPECT_TRUE(keeperChild);
    ASSERT_NE(e.findObject("Wall"), nullptr);

    SceneObject* firstWall = e.findObject("Wall");
    Ref<SceneObject> firstWallRef = firstWall->ref();
    SceneManager::reloadCurrent();
    world.frames(1, 0.1);
    EXPECT_EQ(builtTwo, 2);
    EXPECT_FALSE(firstWallRef);
    EXPECT_NE(e.findObject("Wall"), nullptr);
    EXPECT_TRUE(keeper);
}

TEST(EngineInstantiate, MakesAShownDeepCopyThatAwakesAtOnce) {
    Log log;   // outlives the world, whose teardown still logs
    TestWorld world;
    Engine& e = world.engine;
    SceneObject* tmpl = e.createObject("Template");
    tmpl->setActive(false);   // hidden before its components exist, so they never wake
    Probe* tp = probe(tmpl, "t", log);
    tp->value = 42;
    SceneObject* kid = e.createObject("Kid", tmpl);
    kid->transform.localPosition = Vec3(1, 0, 0);
    probe(kid, "k", log)->value = 7;
    world.frames(1, 0.1);
    EXPECT_TRUE(log.empty());

    SceneObject* copy = e.instantiate(*tmpl, Vec3(3, 4, 0), Vec3(0, 0, 90));
    EXPECT_FALSE(tp->awoke);
    EXPECT_EQ(log, (Log{"t:awake", "k:awake"}));   // before instantiate returned
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FALSE(tmpl->activeSelf());
    EXPECT_EQ(copy->name, "Template");
    EXPECT_EQ(copy->transform.position(), Vec3(3, 4, 0));
    EXPECT_FLOAT_EQ(copy->transform.localEulerAngles.z, 90.0f);

    Probe* cp = copy->getComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp, tp);
    EXPECT_EQ(&cp->object(), copy);
    EXPECT_EQ(cp->value, 42);
    cp->value = 1;
    EXPECT_EQ(tp->value, 42);

    ASSERT_EQ(copy->transform.children().size(), 1u);
    SceneObject* kidCopy = copy->transform.children()[0];
    EXPECT_NE(kidCopy, kid);
    EXPECT_EQ(kidCopy->name, "Kid");
    EXPECT_EQ(kidCopy->transform.localPosition, Vec3(1, 0, 0));
    ASSERT_NE(kidCopy->getComponent<Probe>(), nullptr);
    EXPECT_EQ(kidCopy->getComponent<Probe>()->value, 7);
    EXPECT_EQ(&kidCopy->getComponent<Probe>()->object(), kidCopy);
    EXPECT_EQ(kid->transform.children().size(), 0u);
    EXPECT_EQ(tmpl->transform.children().size(), 1u);

    world.frames(1, 0.1);
    EXPECT_EQ(log, (Log{"t:awake", "k:awake", "t:start", "k:start", "t:update", "k:update"}));
}
}  // namespace

namespace {
// Records its hooks; `inside` runs in the hook named by `where`, once.
class ReEntrant : public Behaviour<ReEntrant> {
public:
    std::string label;
    Log* log = nullptr;
    std::string where;
    std::function<void(ReEntrant&)> inside;

    void update() override { hook("update"); }
    void onGui() override { hook("gui"); }
    void onApplicationPause(bool paused) override { hook(paused ? "pause" : "resume"); }
    void onDestroy() override { note("destroy"); }

private:
    void note(const std::string& what) {
        if (log) log->push_back(label + ":" + what + std::to_string(engine().frameCount()));
    }
    void hook(const std::string& what) {
        note(what);
        if (what == where && inside) std::exchange(inside, nullptr)(*this);
    }
};

ReEntrant* reEntrant(Engine& e, const std::string& label, Log& log) {
    auto* r = e.createObject(label)->addComponent<ReEntrant>();
    r->label = label;
    r->log = &log;
    return r;
}

Task loadAtEndOfFrame(Engine& e) {
    co_await endOfFrame();
    e.loadSceneNow("two");
}
}  // namespace

TEST(EngineReEntry, ASceneLoadAskedForInsideAFrameWaitsForTheFrameToEnd) {
    struct Case {
        std::string where;   // the hook of the first component that asks for the load
        Log expected;
    };
    const std::vector<Case> cases = {
        {"update", {"a:update1", "b:update1", "a:gui1", "b:gui1", "a:destroy1", "b:destroy1", "built1"}},
        {"gui", {"a:update1", "b:update1", "a:gui1", "b:gui1", "a:destroy1", "b:destroy1", "built1"}},
        {"task", {"a:update1", "b:update1", "a:gui1", "b:gui1", "a:destroy1", "b:destroy1", "built1"}},
        // A pause hook run between frames sees a frame that has not begun: nothing is live then,
        // but the hook's own pass is, so the load still waits for the next frame's end.
        {"pause", {"a:pause0", "b:pause0", "a:update1", "b:update1", "a:gui1", "b:gui1", "a:destroy1", "b:destroy1",
                   "built1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Log log;
        TestWorld world;
        Engine& e = world.engine;
        e.scenes().registerScene("one", [&](Engine& en) {
            ReEntrant* a = reEntrant(en, "a", log);
            reEntrant(en, "b", log);
            if (c.where == "task") {
                a->where = "update";
                a->inside = [](ReEntrant& self) { self.startTask(loadAtEndOfFrame(self.engine())); };
            } else {
                a->where = c.where;
                a->inside = [](ReEntrant& self) { self.engine().loadSceneNow("two"); };
            }
        });
        e.scenes().registerScene("two", [&](Engine& en) { log.push_back("built" + std::to_string(en.frameCount())); });
        e.loadSceneNow("one");
        if (c.where == "pause") {
            e.applicationPause(true);
        }
        world.frames(1, 0.1);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(SceneManager::currentName(), "two");
    }
}

TEST(EngineReEntry, APauseAskedForInsideAPassIsDeliveredInTheNextFramesInputStep) {
    Log log;
    TestWorld world;
    Engine& e = world.engine;
    ReEntrant* a = reEntrant(e, "a", log);
    reEntrant(e, "b", log);
    a->where = "update";
    a->inside = [&log](ReEntrant& self) {
        // Enough new components that a list shared with the update pass would move under it.
        for (int i = 0; i < 64; ++i) self.engine().createObject("filler")->addComponent<ReEntrant>();
        self.engine().applicationPause(true);
        log.push_back("asked");
    };
    world.frames(2, 0.1);
    EXPECT_EQ(log, (Log{"a:update1", "asked", "b:update1", "a:gui1", "b:gui1", "a:pause2", "b:pause2", "a:update2",
                        "b:update2", "a:gui2", "b:gui2"}));
}

namespace {
// Writes into its owner when the task's frame is freed, as a guard that restores a field would.
struct TouchOwnerOnRelease {
    ReEntrant* owner;
    ~TouchOwnerOnRelease() {
        owner->log->push_back(owner->label + ":task freed");
        owner->where.clear();
    }
};

Task holdOwner(ReEntrant& owner) {
    TouchOwnerOnRelease guard{&owner};
    co_await waitSeconds(1000);
}
}  // namespace

TEST(EngineTeardown, TasksAreFreedBeforeTheObjectsTheyBelongTo) {
    Log log;
    {
        TestWorld world;
        ReEntrant* a = reEntrant(world.engine, "a", log);
        a->startTask(holdOwner(*a));
        world.frames(1, 0.1);
        log.clear();
    }
    EXPECT_EQ(log, (Log{"a:task freed", "a:destroy1"}));
}

TEST(EngineDestroy, ADestroyedObjectsTasksAreFreedBeforeItsComponents) {
    Log log;
    TestWorld world;
    ReEntrant* a = reEntrant(world.engine, "a", log);
    a->startTask(holdOwner(*a));
    world.engine.destroy(&a->object());
    world.frames(1, 0.1);
    EXPECT_EQ(log, (Log{"a:update1", "a:gui1", "a:destroy1", "a:task freed"}));
}

namespace {
// Points at parts of its own tree and at something outside it, in each form a field can take.
class Linker : public Behaviour<Linker> {
public:
    SceneObject* child = nullptr;
    Probe* childProbe = nullptr;
    Ref<Probe> childProbeRef;
    Ref<SceneObject> childRef;
    std::vector<SceneObject*> parts;
    SceneObject* outside = nullptr;
    void remapReferences(const ReferenceRemap& remap) override {
        remap(child);
        remap(childProbe);
        remap(childProbeRef);
        remap(childRef);
        remap(parts);
        remap(outside);
    }
};
}  // namespace

TEST(EngineInstantiate, ACopysReferencesIntoTheCopiedTreePointIntoTheCopy) {
    Log log;   // outlives the world, whose teardown still logs
    TestWorld world;
    Engine& e = world.engine;
    SceneObject* elsewhere = e.createObject("Elsewhere");
    SceneObject* tmpl = e.createObject("Template");
    tmpl->setActive(false);
    SceneObject* kid = e.createObject("Kid", tmpl);
    SceneObject* grandKid = e.createObject("GrandKid", kid);
    Probe* kidProbe = probe(kid, "k", log);
    // The linker sits before the parts it points at, so they are copied after it.
    auto* link = tmpl->addComponent<Linker>();
    link->child = kid;
    link->childProbe = kidProbe;
    link->childProbeRef = makeRef(kidProbe);
    link->childRef = grandKid->ref();
    link->parts = {tmpl, grandKid, elsewhere};
    link->outside = elsewhere;

    SceneObject* copy = e.instantiate(*tmpl, Vec3(), Vec3());
    auto* cl = copy->getComponent<Linker>();
    ASSERT_NE(cl, nullptr);
    SceneObject* kidCopy = copy->findChild("Kid");
    SceneObject* grandKidCopy = copy->findChild("GrandKid");
    ASSERT_NE(kidCopy, nullptr);
    ASSERT_NE(grandKidCopy, nullptr);
    EXPECT_EQ(cl->child, kidCopy);
    EXPECT_EQ(cl->childProbe, kidCopy->getComponent<Probe>());
    EXPECT_EQ(cl->childProbeRef.get(), kidCopy->getComponent<Probe>());
    EXPECT_EQ(cl->childRef.get(), grandKidCopy);
    EXPECT_EQ(cl->parts, (std::vector<SceneObject*>{copy, grandKidCopy, elsewhere}));
    EXPECT_EQ(cl->outside, elsewhere);
    // The template keeps its own.
    EXPECT_EQ(link->child, kid);
    EXPECT_EQ(link->childProbeRef.get(), kidProbe);

    // The copy's weak handles follow the copy's life, not the template's.
    Ref<Probe> copied = cl->childProbeRef;
    e.destroy(copy);
    world.frames(1, 0.1);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(link->childProbeRef);
}
