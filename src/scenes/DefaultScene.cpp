#include "scenes/DefaultScene.h"

#include "care/Food.h"
#include "care/FoodManager.h"
#include "care/NameInputPanel.h"
#include "care/PetCoat.h"
#include "care/PlayerSelectPanel.h"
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
#include "engine/ui/UiInputField.h"
#include "menu/BgmManager.h"
#include "menu/ButtonManager.h"
#include "menu/ConfigManager.h"
#include "online/DataTransferCodeInputPanel.h"
#include "online/DataTransferManager.h"
#include "online/AdManager.h"
#include "online/AdmobBanner.h"
#include "online/AdmobInterstitial.h"
#include "scene/AutoDestroy.h"
#include "scene/AspectCamera.h"
#include "scene/CameraAreaFitter.h"
#include "scene/CameraFade.h"
#include "scene/FollowWorldObject.h"
#include "scene/GridLayout.h"
#include "scene/Particle.h"
#include "scene/SafeAreaFitter.h"
#include "scene/TextLocalizer.h"
#include "scenes/SceneKit.h"

#ifndef HAMSTER_BANNER_AD_ID
#define HAMSTER_BANNER_AD_ID "ca-app-pub-0000000000000000/0000000001"
#define HAMSTER_INTERSTITIAL_AD_ID "ca-app-pub-0000000000000000/0000000002"
#define HAMSTER_IOS_BANNER_AD_ID "ca-app-pub-0000000000000000/0000000003"
#define HAMSTER_IOS_INTERSTITIAL_AD_ID "ca-app-pub-0000000000000000/0000000004"
#endif

namespace {
constexpr Color kInk{0.36f, 0.22f, 0.12f, 1};
constexpr Color kCream{1.0f, 0.97f, 0.9f, 1};
// The centre of the screen buttons above the bottom edge, clear of the banner ad's 75 units.
constexpr float kButtonRowY = 136;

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
                         const std::string& sprite, ButtonManager* bm, Vec2 size = {104, 104}) {
    SceneObject* b = SceneKit::uiBox(e, "Button_" + command, parent, anchor, center, size);
    b->addComponent<UiImage>()->sprite = sprite;
    Ref<ButtonManager> target = makeRef(bm);
    SceneKit::button(b, command, [target, command] {
        if (target) target->OnButtonInput(command);
    });
    return b;
}

// A text label filling its parent, in Japanese with its English form for other languages.
UiText* label(Engine& e, SceneObject* parent, const std::string& ja, const std::string& en, int fontSize,
              int englishFontSize = 0) {
    // Raised a little, to the middle of the pill's face above its drop shadow.
    SceneObject* o = SceneKit::uiObject(e, "Label", parent, {0, 0}, {1, 1}, {14, 7}, {-14, -1});
    UiText* t = SceneKit::text(o, ja, fontSize, kInk, UiText::Align::Center, true);
    if (!en.empty()) {
        auto* english = o->addComponent<TextLocalizer>();
        english->englishText = en;
        english->englishFontSize = englishFontSize;
    }
    return t;
}

SceneObject* menuCommand(Engine& e, SceneObject* parent, const std::string& command, const std::string& sprite,
                         ButtonManager* bm) {
    SceneObject* b = SceneKit::uiObject(e, "Menu_" + command, parent, {0.5f, 0.5f}, {0.5f, 0.5f});
    b->addComponent<UiImage>()->sprite = sprite;
    Ref<ButtonManager> target = makeRef(bm);
    SceneKit::button(b, command, [target, command] {
        if (target) target->OnButtonInput(command);
    });
    return b;
}

struct MenuEntry {
    const char* command;
    const char* ja;   // empty: the label is set by ButtonManager
    const char* en;
    int fontSize = 28;
    int englishFontSize = 0;   // 0: as the Japanese
};

// Every command of the menu panel in reading order; the grid fills rows left to right.
constexpr MenuEntry kMenuEntries[] = {
    {"sound", "", ""},
    {"bgm", "", ""},
    {"name", "名前をつける", "Name"},
    {"kind", "種類をえらぶ", "Kind"},
    {"picture", "写真をシェア", "Share a picture", 26, 26},
    {"reset", "リセット", "Reset"},
    {"quit", "終了する", "Quit"},
    {"review", "レビューする", "Review"},
    {"policy", "プライバシー\nポリシー", "Privacy Policy", 24, 28},
    {"other_apps", "ほかのアプリ", "Other Apps"},
    {"data_transfer_add", "機種変更コード\nを発行", "Get a transfer code", 24, 24},
    {"data_transfer_get", "機種変更コード\nを入力", "Enter a transfer code", 24, 24},
    // Shown in development builds only.
    {"test_suite", "広告テスト", "Ad Test Suite", 26, 26},
};

// The menu: a dimmed screen with a centred block of a title, the command grid and a close button.
// The grid chooses its columns from the room it has, so one page serves tall and wide windows.
void buildMenuPanel(Engine& e, Hud& hud, ButtonManager* bm) {
    // Among the buttons, so that a screenshot taken from the menu shows the cage, not the menu.
    SceneObject* panel = SceneKit::uiObject(e, "MenuPanel", hud.buttons, {0, 0}, {1, 1});
    auto* dim = panel->addComponent<UiImage>();
    dim->color = Color(0.15f, 0.08f, 0.02f, 0.6f);
    dim->raycastTarget = true;
    auto* fade = panel->addComponent<FadeTween>();
    fade->duration = 0.25f;
    hud.menuTweens.push_back(fade);

    SceneObject* area = SceneKit::uiObject(e, "MenuArea", panel, {0, 0}, {1, 1}, {12, 12}, {-12, -12});
    area->addComponent<SafeAreaFitter>();
    auto* grid = area->addComponent<GridLayout>();
    // A wide window's canvas is scaled by its height, leaving room for a larger, easier menu.
    grid->maxZoom = 1.5f;

    // The title carries the "option" command, which does nothing, as a heading would.
    SceneObject* title = menuCommand(e, area, "option", "", bm);
    title->getComponent<UiImage>()->color = Color(0, 0, 0, 0);
    UiText* titleText = label(e, title, "メニュー", "Menu", 40);
    titleText->color = kCream;
    titleText->shadow = Color(0.2f, 0.1f, 0.02f, 0.9f);
    auto* titleRect = title->getComponent<RectTransform>();
    titleRect->setAnchored({0.5f, 0.5f}, {0, 0}, {250, 70});
    grid->header = titleRect;

    for (const MenuEntry& entry : kMenuEntries) {
        SceneObject* b = menuCommand(e, area, entry.command, "sprites/menu_button.svg", bm);
        UiText* text = label(e, b, entry.ja, entry.en, entry.fontSize, entry.englishFontSize);
        if (std::string(entry.command) == "sound") bm->soundConfigButtonText = text;
        if (std::string(entry.command) == "bgm") bm->bgmConfigButtonText = text;
        if (std::string(entry.command) == "test_suite") bm->testSuiteButton = b;
        grid->cells.push_back(b->getComponent<RectTransform>());
    }
    SceneObject* close = menuCommand(e, area, "menu_close", "sprites/menu_button_close.svg", bm);
    label(e, close, "閉じる", "Close", 30);
    grid->footer = close->getComponent<RectTransform>();
    hud.menuPanel = panel;
}

// The buttons over the cage. The picture button is here rather than in the menu so that the
// capture, which hides this group, shows neither it nor an open menu.
void buildScreenButtons(Engine& e, Hud& hud, ButtonManager* bm, SceneObject* parent) {
    const std::pair<const char*, const char*> row[] = {{"food", "sprites/btn_food.svg"},
                                                       {"water", "sprites/btn_water.svg"},
                                                       {"picture", "sprites/btn_picture.svg"},
                                                       {"watch", "sprites/btn_watch.svg"},
                                                       {"menu", "sprites/btn_menu.svg"}};
    constexpr float kStep = 104, kSize = 96;
    // The row stands above the banner at the bottom edge, which takes 75 units.
    float x = -kStep * float(std::size(row) - 1) * 0.5f;
    for (const auto& [command, sprite] : row) {
        roundButton(e, parent, command, {0.5f, 0}, {x, kButtonRowY}, sprite, bm, {kSize, kSize});
        x += kStep;
    }
    // The cage-upgrade button: shown by the growth update only while the pet is big enough.
    hud.poolButton = roundButton(e, parent, "pool", {1, 1}, {-70, -174}, "sprites/btn_pool.svg", bm, {96, 96});
    hud.poolButton->setActive(false);
}

SceneObject* localizedText(Engine& e, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 center, Vec2 size,
                           const std::string& ja, const std::string& en, int fontSize) {
    SceneObject* o = SceneKit::uiBox(e, name, parent, anchor, center, size);
    SceneKit::text(o, ja, fontSize, kInk, UiText::Align::Center, true);
    o->addComponent<TextLocalizer>()->englishText = en;
    return o;
}

SceneObject* panelButton(Engine& e, SceneObject* parent, const std::string& command, Vec2 center, Vec2 size,
                         const std::string& ja, const std::string& en, Color color) {
    SceneObject* b = SceneKit::uiBox(e, "Button_" + command, parent, {0.5f, 0.5f}, center, size);
    b->addComponent<UiImage>()->color = color;
    SceneKit::button(b, command, nullptr);
    localizedText(e, "Label", b, {0.5f, 0.5f}, {0, 0}, size, ja, en, 28);
    return b;
}

// A full-screen panel root that takes every click, with a framed box in its middle.
SceneObject* panelRoot(Engine& e, const std::string& name, Vec2 boxSize, SceneObject*& box) {
    SceneObject* root = e.createObject(name);
    auto* rt = root->addComponent<RectTransform>();
    rt->stretch();
    auto* dim = root->addComponent<UiImage>();
    dim->color = Color(0.15f, 0.08f, 0.02f, 0.45f);
    dim->raycastTarget = true;
    box = SceneKit::uiBox(e, name + "Box", root, {0.5f, 0.5f}, {0, 0}, boxSize);
    auto* img = box->addComponent<UiImage>();
    img->sprite = "sprites/panel.svg";
    img->raycastTarget = true;
    root->setActive(false);
    return root;
}

SceneObject* buildPlayerSelectPanelTemplate(Engine& e) {
    SceneObject* box = nullptr;
    SceneObject* root = panelRoot(e, "PlayerSelectPanel", {460, 600}, box);
    root->addComponent<PlayerSelectPanel>();
    localizedText(e, "Title", box, {0.5f, 1}, {0, -64}, {400, 60}, "しゅるいをえらぶ", "Choose a kind", 34);
    const auto& kinds = PetCoat::kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        const PetCoat::Kind& k = kinds[i];
        float x = i % 2 == 0 ? -100.0f : 100.0f;
        float y = 120.0f - 190.0f * float(i / 2);
        SceneObject* b = SceneKit::uiBox(e, "Kind_" + std::to_string(k.id), box, {0.5f, 0.5f}, {x, y}, {180, 170});
        b->addComponent<UiImage>()->color = Color(1.0f, 0.95f, 0.85f, 1);
        SceneKit::button(b, "kind_" + std::to_string(k.id), nullptr);
        // Shown by the panel on the pet's present kind.
        SceneObject* chosen = SceneKit::uiObject(e, "Chosen", b, {0, 0}, {1, 1});
        chosen->addComponent<UiImage>()->color = Color(1.0f, 0.78f, 0.42f, 1);
        chosen->setActive(false);
        SceneObject* pic = SceneKit::uiBox(e, "Picture", b, {0.5f, 1}, {0, -62}, {150, 120});
        auto* img = pic->addComponent<UiImage>();
        img->sprite = PetCoat::framePath(k.id, "hamster_stay");
        localizedText(e, "Label", b, {0.5f, 0}, {0, 24}, {176, 40}, k.nameJa, k.nameEn, 26);
    }
    panelButton(e, box, "close", {0, -226}, {240, 64}, "閉じる", "Close", Color(1.0f, 0.84f, 0.55f, 1));
    return root;
}

SceneObject* buildNameInputPanelTemplate(Engine& e) {
    SceneObject* box = nullptr;
    SceneObject* root = panelRoot(e, "NameInputPanel", {460, 360}, box);
    auto* panel = root->addComponent<NameInputPanel>();
    localizedText(e, "Title", box, {0.5f, 1}, {0, -64}, {400, 60}, "なまえをつける", "Name your pet", 34);
    SceneObject* fieldObj = SceneKit::uiBox(e, "InputField", box, {0.5f, 0.5f}, {0, 10}, {380, 64});
    auto* field = fieldObj->addComponent<UiInputField>();
    field->fontSize = 30;
    // Long enough for any pet's name; the label under the pet cuts what is wider than it.
    field->characterLimit = 24;
    panel->inputField = field;
    panelButton(e, box, "cancel", {-100, -110}, {170, 64}, "キャンセル", "Cancel", Color(0.93f, 0.88f, 0.8f, 1));
    panelButton(e, box, "ok", {100, -110}, {170, 64}, "OK", "OK", Color(1.0f, 0.84f, 0.55f, 1));
    return root;
}

// The panel the transfer code from the old device is typed into.
SceneObject* buildCodeInputPanelTemplate(Engine& e) {
    SceneObject* box = nullptr;
    SceneObject* root = panelRoot(e, "DataTransferCodeInputPanel", {460, 360}, box);
    auto* panel = root->addComponent<DataTransferCodeInputPanel>();
    localizedText(e, "Title", box, {0.5f, 1}, {0, -64}, {420, 60}, "機種変更コードを入力", "Enter your transfer code", 32);
    SceneObject* fieldObj = SceneKit::uiBox(e, "InputField", box, {0.5f, 0.5f}, {0, 10}, {380, 64});
    auto* field = fieldObj->addComponent<UiInputField>();
    field->fontSize = 30;
    // The server's codes are ten characters, grouped; room for spaces or hyphens a player types.
    field->characterLimit = 32;
    panel->inputField = field;
    panelButton(e, box, "cancel", {-100, -110}, {170, 64}, "キャンセル", "Cancel", Color(0.93f, 0.88f, 0.8f, 1));
    panelButton(e, box, "ok", {100, -110}, {170, 64}, "OK", "OK", Color(1.0f, 0.84f, 0.55f, 1));
    return root;
}

void wirePetPanels(Engine& e, ButtonManager* bm) {
    bm->playerSelectPanelTemplate = buildPlayerSelectPanelTemplate(e);
    bm->nameInputPanelTemplate = buildNameInputPanelTemplate(e);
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
    hud.name->overflow = UiText::Overflow::Ellipsis;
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

    // The buttons and the menu over them are one group, so that a capture hiding it shows neither;
    // the round buttons stay on the cage, the menu fills the window.
    hud.buttons = SceneKit::uiObject(e, "Buttons", hud.canvas, {0, 0}, {1, 1});
    SceneObject* buttonsSafe = SceneKit::uiObject(e, "ButtonsSafeArea", hud.buttons, {0, 0}, {1, 1});
    buttonsSafe->addComponent<SafeAreaFitter>();
    SceneObject* buttonsCage = SceneKit::uiObject(e, "ButtonsCageArea", buttonsSafe, {0, 0}, {1, 1});
    buttonsCage->addComponent<CameraAreaFitter>();
    buildScreenButtons(e, hud, bm, buttonsCage);

    hud.watchEnd = roundButton(e, cage, "watch_end", {1, 0}, {-80, kButtonRowY}, "sprites/btn_watch_end.svg", bm);
    hud.watchEnd->setActive(false);

    buildMenuPanel(e, hud, bm);
    return hud;
}
// The ad units' templates and the cover shown while an interstitial is on its way.
void addAds(Engine& e, SceneObject* managers) {
    auto* ads = managers->addComponent<AdManager>();
    SceneObject* banner = e.createObject("AdmobBanner");
    auto* b = banner->addComponent<AdmobBanner>();
    b->anAdId = HAMSTER_BANNER_AD_ID;
    b->iOSAdId = HAMSTER_IOS_BANNER_AD_ID;
    banner->setActive(false);
    SceneObject* inst = e.createObject("AdmobInterstitial");
    auto* i = inst->addComponent<AdmobInterstitial>();
    i->anAdId = HAMSTER_INTERSTITIAL_AD_ID;
    i->iOSAdId = HAMSTER_IOS_INTERSTITIAL_AD_ID;
    inst->setActive(false);

    SceneObject* cover = e.createObject("AdLoadCanvas");
    auto* canvas = cover->addComponent<Canvas>();
    canvas->sortingOrder = 100;
    cover->addComponent<RectTransform>()->stretch();
    auto* dim = cover->addComponent<UiImage>();
    dim->color = Color(0, 0, 0, 0.5f);
    dim->raycastTarget = true;
    SceneObject* text = SceneKit::uiBox(e, "Loading", cover, {0.5f, 0.5f}, {0, 0}, {400, 60});
    SceneKit::text(text, "Loading...", 30, kCream, UiText::Align::Center, true);
    // Nothing else removes the cover: it goes by itself once the interstitial has had time to come.
    cover->addComponent<AutoDestroy>()->destroyWait = 0.5f;
    cover->setActive(false);

    ads->admobBannerTemplate = banner;
    ads->admobInstTemplate = inst;
    ads->adLoadCanvasTemplate = cover;
}

// The sound switch and the music rotation, with the three tunes made at build time.
void addSoundSettings(SceneObject* managers) {
    managers->addComponent<ConfigManager>();
    managers->addComponent<BgmManager>()->bgmNameList = {"bgm1", "bgm2", "bgm3"};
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
    addSoundSettings(managers);
    auto* transfer = managers->addComponent<DataTransferManager>();
    addAds(e, managers);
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
    wirePetPanels(e, buttons);
    transfer->codeInputPanelTemplate = buildCodeInputPanelTemplate(e);
}
