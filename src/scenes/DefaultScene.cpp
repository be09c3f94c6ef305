#include "scenes/DefaultScene.h"

#include "care/Food.h"
#include "care/FoodManager.h"
#include "care/Player.h"
#include "care/WaterManager.h"
#include "core/AppManager.h"
#include "core/GrowManager.h"
#include "core/TimeManager.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeTween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "menu/ButtonManager.h"
#include "scene/AspectCamera.h"
#include "scene/CameraAreaFitter.h"
#include "scene/CameraFade.h"
#include "scene/FollowWorldObject.h"
#include "scene/Particle.h"
#include "scene/SafeAreaFitter.h"
#include "scene/TextLocalizer.h"
#include "scenes/SceneKit.h"

namespace {
constexpr Color kInk{0.36f, 0.22f, 0.12f, 1};
constexpr Color kCream{1.0f, 0.97f, 0.9f, 1};
constexpr Color kShadow{0.2f, 0.12f, 0.05f, 0.45f};

// The pet's picture is 200x160 with its mouth at (28, 100); in world units it is 1.5 x 1.2.
constexpr Vec2 kPetSize{1.5f, 1.2f};
constexpr Vec3 kMouth{(28.0f - 100.0f) / 200.0f * 1.5f, -(100.0f - 80.0f) / 160.0f * 1.2f, 0};

void buildCamera(Engine& e) {
    SceneObject* cam = e.createObject("Main Camera");
    cam->transform.localPosition = Vec3(0, 0, -10);
    auto* c = cam->addComponent<Camera>();
    c->orthographicSize = 6.4f;
    c->isMain = true;
    c->backgroundColor = Color(0.98f, 0.9f, 0.78f, 1);
    // The cage picture covers the whole view, so clearing under it would be wasted work.
    c->clearToColor = false;
    auto* fit = cam->addComponent<AspectCamera>();
    fit->aspect = Vec2(9, 16);
    fit->backgroundColor = Color(0.3f, 0.2f, 0.14f, 1);
}

SceneObject* buildTemplates(Engine& e, SceneObject*& dirt, SceneObject*& tapEffect) {
    SceneObject* food = e.createObject("FoodTemplate");
    SceneKit::sprite(food, "sprites/food.svg", {0.45f, 0.45f}, "Food");
    food->addComponent<Food>();
    food->setActive(false);

    dirt = e.createObject("SitTemplate");
    SceneKit::sprite(dirt, "sprites/sit.svg", {0.6f, 0.6f}, "Dirt");
    dirt->setActive(false);

    tapEffect = e.createObject("TapEffect");
    auto* ps = tapEffect->addComponent<ParticleSystem>();
    ps->sprite = "sprites/spark.svg";
    ps->burstCount = 8;
    ps->lifetime = 0.45f;
    ps->minSpeed = 1.0f;
    ps->maxSpeed = 2.4f;
    ps->startSize = 0.32f;
    ps->endSize = 0.06f;
    ps->startColor = Color(1, 0.95f, 0.6f, 1);
    ps->endColor = Color(1, 0.8f, 0.4f, 0);
    ps->sortingLayerName = "Effect";
    tapEffect->addComponent<Particle>();
    tapEffect->setActive(false);
    return food;
}

SceneObject* buildPet(Engine& e, Player*& player) {
    SceneObject* pet = e.createObject("Player");
    pet->transform.localPosition = Vec3(0, -1, 0);
    SceneKit::sprite(pet, "sprites/hamster_stay.svg", kPetSize, "Player");
    auto* anim = pet->addComponent<Animator>();
    auto clip = [](std::vector<std::string> frames, float fps, bool loop = true) {
        for (auto& f : frames) f = "sprites/" + f + ".svg";
        return Animator::Clip{frames, fps, loop};
    };
    anim->states["Walk"] = clip({"hamster_walk_0", "hamster_walk_1"}, 5);
    anim->states["Dash"] = clip({"hamster_dash_0", "hamster_dash_1"}, 10);
    anim->states["Stay"] = clip({"hamster_stay"}, 1);
    anim->states["Stay2"] = clip({"hamster_stay2", "hamster_stay"}, 2);
    anim->states["Stay3"] = clip({"hamster_stay3"}, 1);
    anim->states["Sleep"] = clip({"hamster_sleep_0", "hamster_sleep_1"}, 1.2f);
    anim->states["Eat"] = clip({"hamster_eat_0", "hamster_eat_1"}, 6);
    anim->states["Relax"] = clip({"hamster_relax"}, 1);
    anim->defaultState = "Stay";
    auto* col = pet->addComponent<Collider2D>();
    col->size = Vec2(1.3f, 1.0f);
    SceneObject* mouth = e.createObject("mouse_pos", pet);
    mouth->transform.localPosition = kMouth;
    player = pet->addComponent<Player>();
    return pet;
}

struct Hud {
    SceneObject* canvas;
    SceneObject* texts;
    SceneObject* buttons;
    SceneObject* watchEnd;
    SceneObject* menuPanel;
    SceneObject* poolButton;
    UiText* day;
    UiText* size;
    UiText* food;
    UiText* water;
    UiText* name;
    std::vector<FadeTween*> menuTweens;
};

SceneObject* statusChip(Engine& e, SceneObject* parent, const std::string& name, Vec2 anchor, Vec2 center,
                        const std::string& icon, UiText*& label) {
    SceneObject* chip = SceneKit::uiBox(e, name, parent, anchor, center, {150, 54});
    auto* bg = chip->addComponent<UiImage>();
    bg->color = Color(1, 0.98f, 0.93f, 0.85f);
    SceneObject* iconObj = SceneKit::uiBox(e, name + "Icon", chip, {0, 0.5f}, {30, 0}, {40, 40});
    iconObj->addComponent<UiImage>()->sprite = icon;
    SceneObject* textObj = SceneKit::uiObject(e, name + "Text", chip, {0, 0}, {1, 1}, {54, 0}, {-8, 0});
    label = SceneKit::text(textObj, "", 28, kInk, UiText::Align::Start, true);
    return chip;
}

SceneObject* roundButton(Engine& e, SceneObject* parent, const std::string& command, Vec2 anchor, Vec2 center,
                         const std::string& sprite, ButtonManager* bm) {
    SceneObject* b = SceneKit::uiBox(e, "Button_" + command, parent, anchor, center, {104, 104});
    b->addComponent<UiImage>()->sprite = sprite;
    Ref<ButtonManager> target = makeRef(bm);
    SceneKit::button(b, command, [target, command] {
        if (target) target->OnButtonInput(command);
    });
    return b;
}

SceneObject* menuButton(Engine& e, SceneObject* parent, const std::string& command, float y, const std::string& ja,
                        const std::string& en, ButtonManager* bm, std::vector<FadeTween*>& tweens) {
    SceneObject* b = SceneKit::uiBox(e, "Menu_" + command, parent, {0.5f, 1}, {0, y}, {300, 70});
    b->addComponent<UiImage>()->color = Color(1.0f, 0.84f, 0.55f, 1);
    Ref<ButtonManager> target = makeRef(bm);
    SceneKit::button(b, command, [target, command] {
        if (target) target->OnButtonInput(command);
    });
    SceneObject* label = SceneKit::uiObject(e, "Label", b, {0, 0}, {1, 1});
    SceneKit::text(label, ja, 28, kInk, UiText::Align::Center, true);
    label->addComponent<TextLocalizer>()->englishText = en;
    auto* fade = b->addComponent<FadeTween>();
    fade->duration = 0.25f;
    tweens.push_back(fade);
    return b;
}

void buildMenuPanel(Engine& e, Hud& hud, ButtonManager* bm) {
    // Among the buttons, so that a screenshot taken from the menu shows the cage, not the menu.
    SceneObject* panel = SceneKit::uiObject(e, "MenuPanel", hud.buttons, {0, 0}, {1, 1});
    auto* dim = panel->addComponent<UiImage>();
    dim->color = Color(0.15f, 0.08f, 0.02f, 0.35f);
    dim->raycastTarget = true;
    auto* dimFade = panel->addComponent<FadeTween>();
    dimFade->duration = 0.25f;
    hud.menuTweens.push_back(dimFade);
    SceneObject* box = SceneKit::uiBox(e, "MenuBox", panel, {0.5f, 0.5f}, {0, 0}, {400, 520});
    auto* img = box->addComponent<UiImage>();
    img->sprite = "sprites/panel.svg";
    img->raycastTarget = true;
    SceneObject* title = SceneKit::uiBox(e, "MenuTitle", box, {0.5f, 1}, {0, -60}, {360, 60});
    SceneKit::text(title, "メニュー", 34, kInk, UiText::Align::Center, true);
    title->addComponent<TextLocalizer>()->englishText = "Menu";
    menuButton(e, box, "watch", -160, "ながめる", "Watch", bm, hud.menuTweens);
    menuButton(e, box, "option", -250, "オプション", "Options", bm, hud.menuTweens);
    menuButton(e, box, "picture", -335, "写真をシェア", "Share a picture", bm, hud.menuTweens);
    menuButton(e, box, "menu_close", -420, "閉じる", "Close", bm, hud.menuTweens);
    hud.menuPanel = panel;
}

Hud buildHud(Engine& e, ButtonManager* bm, Player* player, SceneObject* pet) {
    Hud hud{};
    hud.canvas = e.createObject("Canvas");
    hud.canvas->addComponent<Canvas>();
    hud.canvas->addComponent<RectTransform>();

    // Taps on the cage reach the pet through an invisible layer behind every other element.
    SceneObject* tap = SceneKit::uiObject(e, "TapArea", hud.canvas, {0, 0}, {1, 1});
    Ref<Player> pt = makeRef(player);
    SceneKit::button(tap, "tap", [pt] {
        if (pt) pt->OnUserTap();
    });

    SceneObject* nameObj = SceneKit::uiBox(e, "NameText", hud.canvas, {0.5f, 0.5f}, {0, 0}, {300, 40});
    hud.name = SceneKit::text(nameObj, "", 28, kCream, UiText::Align::Center, true);
    hud.name->shadow = Color(0.25f, 0.12f, 0.02f, 0.9f);
    auto* follow = nameObj->addComponent<FollowWorldObject>();
    follow->target = pet;

    SceneObject* safe = SceneKit::uiObject(e, "SafeArea", hud.canvas, {0, 0}, {1, 1});
    safe->addComponent<SafeAreaFitter>();

    // The texts and buttons stay on the cage, whatever the window's shape.
    SceneObject* cage = SceneKit::uiObject(e, "CageArea", safe, {0, 0}, {1, 1});
    cage->addComponent<CameraAreaFitter>();

    hud.texts = SceneKit::uiObject(e, "Texts", cage, {0, 0}, {1, 1});
    SceneObject* dayObj = SceneKit::uiBox(e, "DayText", hud.texts, {0, 1}, {120, -38}, {220, 50});
    hud.day = SceneKit::text(dayObj, "", 34, kInk, UiText::Align::Start, true);
    hud.day->shadow = Color(1, 1, 1, 0.8f);
    SceneObject* sizeObj = SceneKit::uiBox(e, "SizeText", hud.texts, {0, 1}, {140, -80}, {260, 40});
    hud.size = SceneKit::text(sizeObj, "", 26, kInk, UiText::Align::Start);
    hud.size->shadow = Color(1, 1, 1, 0.8f);
    statusChip(e, hud.texts, "FoodChip", {1, 1}, {-90, -36}, "sprites/food.svg", hud.food);
    statusChip(e, hud.texts, "WaterChip", {1, 1}, {-90, -96}, "sprites/water_drop.svg", hud.water);

    hud.buttons = SceneKit::uiObject(e, "Buttons", cage, {0, 0}, {1, 1});
    roundButton(e, hud.buttons, "food", {0.5f, 0}, {-190, 80}, "sprites/btn_food.svg", bm);
    roundButton(e, hud.buttons, "water", {0.5f, 0}, {-64, 80}, "sprites/btn_water.svg", bm);
    roundButton(e, hud.buttons, "watch", {0.5f, 0}, {64, 80}, "sprites/btn_watch.svg", bm);
    roundButton(e, hud.buttons, "menu", {0.5f, 0}, {190, 80}, "sprites/btn_menu.svg", bm);
    // The cage-upgrade button: shown by the growth update once the pet is big enough.
    hud.poolButton = SceneKit::uiBox(e, "Button_pool", hud.buttons, {1, 1}, {-70, -170}, {96, 96});
    hud.poolButton->addComponent<UiImage>()->sprite = "sprites/btn_pool.svg";
    hud.poolButton->setActive(false);

    hud.watchEnd = roundButton(e, cage, "watch_end", {1, 0}, {-80, 80}, "sprites/btn_watch_end.svg", bm);
    hud.watchEnd->setActive(false);

    buildMenuPanel(e, hud, bm);
    return hud;
}
}  // namespace

void DefaultScene::build(Engine& e) {
    e.setSortingLayers({"Background", "Dirt", "Food", "Player", "Effect"});
    buildCamera(e);

    SceneObject* bg = e.createObject("Cage");
    SceneKit::sprite(bg, "sprites/bg_cage.svg", {7.2f, 12.8f}, "Background");

    SceneObject *dirtTemplate = nullptr, *tapEffect = nullptr;
    SceneObject* foodTemplate = buildTemplates(e, dirtTemplate, tapEffect);

    // The pet starts before the state machine, so a first launch's NEW step brings every text up to date.
    Player* player = nullptr;
    SceneObject* pet = buildPet(e, player);

    SceneObject* managers = e.createObject("Managers");
    auto* app = managers->addComponent<AppManager>();
    auto* time = managers->addComponent<TimeManager>();
    auto* grow = managers->addComponent<GrowManager>();
    auto* food = managers->addComponent<FoodManager>();
    auto* water = managers->addComponent<WaterManager>();
    auto* buttons = managers->addComponent<ButtonManager>();
    (void)time;

    SceneObject* fade = e.createObject("CameraFade");
    fade->addComponent<CameraFade>();

    Hud hud = buildHud(e, buttons, player, pet);

    app->player = pet;
    app->uiCanvas = hud.canvas;
    app->buttons = hud.buttons;
    app->texts = hud.texts;
    app->watchEndButton = hud.watchEnd;
    grow->player = pet;
    grow->dayText = hud.day;
    grow->sizeText = hud.size;
    grow->poolChangeButton = hud.poolButton;
    food->foodTemplate = foodTemplate;
    food->foodText = hud.food;
    water->sitTemplate = dirtTemplate;
    water->waterText = hud.water;
    player->nameText = hud.name;
    player->tapEffectTemplate = tapEffect;
    buttons->menuPanel = hud.menuPanel;
    buttons->menuPanelTweenList = hud.menuTweens;
}
