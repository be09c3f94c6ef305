#pragma once
#include <string>
#include <vector>

#include "care/Food.h"
#include "care/FoodManager.h"
#include "care/Player.h"
#include "care/WaterManager.h"
#include "core/AppManager.h"
#include "core/DateStamp.h"
#include "core/GrowManager.h"
#include "core/TimeManager.h"
#include "engine/Animator.h"
#include "engine/Collider2D.h"
#include "engine/Debug.h"
#include "engine/ui/UiText.h"
#include "platform/DialogQueue.h"
#include "scene/CameraFade.h"
#include "unit/support/ManualClock.h"
#include "unit/support/TestWorld.h"

// The services the main scene needs beyond TestWorld's; a base so that they outlive the engine.
struct GameServices {
    ManualClock clock;
    DialogQueue dialogs;
    std::vector<std::string> log;
};

// The main scene's growth and care components over a test engine, wired as the game wires
// them, on a clock that moves only when a test moves it. Debug lines are kept in `log`.
struct GameWorld : GameServices, TestWorld {
    static constexpr double kFrame = 1.0 / 60.0;
    // The eating point in the pet's own units (it mirrors with the pet).
    static constexpr Vec3 kMouth{-0.5f, -0.2f, 0.0f};

    SceneObject* pet = nullptr;
    SceneObject* mouth = nullptr;
    SceneObject* foodTemplate = nullptr;
    SceneObject* dirtTemplate = nullptr;
    SceneObject* tapEffectTemplate = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* poolButton = nullptr;
    UiText* dayText = nullptr;
    UiText* sizeText = nullptr;
    UiText* foodText = nullptr;
    UiText* waterText = nullptr;
    UiText* nameText = nullptr;
    Animator* anim = nullptr;
    Player* player = nullptr;
    AppManager* app = nullptr;
    TimeManager* time = nullptr;
    GrowManager* grow = nullptr;
    FoodManager* food = nullptr;
    WaterManager* water = nullptr;
    CameraFade* fade = nullptr;

    GameWorld() {
        platform.clock = &clock;
        platform.dialogs = &dialogs;
        previousSink = Debug::setSink([this](Debug::Level, const std::string& line) { log.push_back(line); });
        engine.scenes().registerScene("default", [this](Engine& e) { build(e); });
    }
    ~GameWorld() { Debug::setSink(std::move(previousSink)); }
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    // A cold start with a pet that already exists: the state machine's START check runs in the
    // first frame and leaves the state NORMAL.
    void launch() {
        settings.setInt("firstBootFlag", 1);
        settings.setInt("playerType", 1);
        settings.setString("playerName", "Hamu");
        engine.loadSceneNow("default");
        frames(1);
    }

    using TestWorld::frames;
    void frames(int count) { TestWorld::frames(count, kFrame); }

    // The stored form of the moment `seconds` before now (after it, when negative).
    std::string stampAgo(double seconds) const {
        ManualClock then = clock;
        then.advanceSeconds(-seconds);
        return DateStamp::now(then);
    }

    // Stops the pet at a place, facing left, in a long idle pause, so a test decides what it does.
    void holdPetStill(Vec3 at) {
        pet->transform.localPosition = at;
        pet->transform.localScale = Vec3(1, 1, 1);
        player->isFlip = false;
        player->isMoving = false;
        player->isMoveToTapPos = false;
        player->isFoodEatEndWait = false;
        player->moveTimer = 1e4f;
    }
    Vec3 mouthPos() const { return mouth->transform.position(); }

    // A pellet lying still (no fall), listed as PostFood lists it.
    SceneObject* placePellet(Vec2 at) {
        SceneObject* p = engine.instantiate(*foodTemplate, Vec3(at.x, at.y, 0), Vec3());
        p->name = "food";
        food->GetFoodObjList().push_back(p);
        return p;
    }

    size_t shownCopiesOf(const SceneObject* original) const {
        size_t n = 0;
        for (const auto& o : engine.allObjects())
            if (o.get() != original && !o->isDestroyed() && o->activeSelf() && o->name == original->name) ++n;
        return n;
    }

    std::vector<std::string> logLinesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }

private:
    UiText* textObject(Engine& e, const std::string& name) {
        return e.createObject(name, canvas)->addComponent<UiText>();
    }

    void build(Engine& e) {
        foodTemplate = e.createObject("FoodTemplate");
        foodTemplate->addComponent<Food>();
        foodTemplate->setActive(false);
        dirtTemplate = e.createObject("SitTemplate");
        dirtTemplate->setActive(false);
        tapEffectTemplate = e.createObject("TapEffect");
        tapEffectTemplate->setActive(false);

        // The pet comes before the managers, as in the game, so it starts first.
        pet = e.createObject("Player");
        anim = pet->addComponent<Animator>();
        for (const char* trigger : {"Walk", "Dash", "Stay", "Stay2", "Stay3", "Sleep", "Eat", "Relax"})
            anim->states[trigger] = Animator::Clip{};
        pet->addComponent<Collider2D>()->size = Vec2(1.2f, 1.0f);
        mouth = e.createObject("mouse_pos", pet);
        mouth->transform.localPosition = kMouth;
        player = pet->addComponent<Player>();

        SceneObject* managers = e.createObject("Managers");
        app = managers->addComponent<AppManager>();
        time = managers->addComponent<TimeManager>();
        grow = managers->addComponent<GrowManager>();
        food = managers->addComponent<FoodManager>();
        water = managers->addComponent<WaterManager>();
        fade = e.createObject("CameraFade")->addComponent<CameraFade>();

        canvas = e.createObject("Canvas");
        dayText = textObject(e, "DayText");
        sizeText = textObject(e, "SizeText");
        foodText = textObject(e, "FoodText");
        waterText = textObject(e, "WaterText");
        nameText = textObject(e, "NameText");
        poolButton = e.createObject("Button_pool", canvas);
        poolButton->setActive(false);

        app->player = pet;
        app->uiCanvas = canvas;
        grow->player = pet;
        grow->dayText = dayText;
        grow->sizeText = sizeText;
        grow->poolChangeButton = poolButton;
        food->foodTemplate = foodTemplate;
        food->foodText = foodText;
        water->sitTemplate = dirtTemplate;
        water->waterText = waterText;
        player->nameText = nameText;
        player->tapEffectTemplate = tapEffectTemplate;
    }

    Debug::Sink previousSink;
};
