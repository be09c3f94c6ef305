/*
 * Connects the three scene builders to the engine at launch, and turns the running game into an
 * ordered JSON object on request. A snapshot keeps no state of its own: it looks the managers up
 * through the engine again on each call, and small helpers turn them into the texts, pet and panel
 * sections. A section whose manager is not found is left out, so a reader has to expect missing
 * keys as well as false or null values.
 */
#include "scenes/GameScenes.h"

#include "care/FoodManager.h"
#include "care/NameInputPanel.h"
#include "care/PlayerSelectPanel.h"
#include "care/Player.h"
#include "care/WaterManager.h"
#include "online/DataTransferCodeInputPanel.h"
#include "core/AppManager.h"
#include "core/Define.h"
#include "core/GrowManager.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/ui/UiText.h"
#include "menu/AudioManager.h"
#include "menu/ButtonManager.h"
#include "platform/Platform.h"
#include "scene/CameraFade.h"
#include "scenes/BootScene.h"
#include "scenes/DefaultScene.h"
#include "scenes/PushScene.h"

using nlohmann::ordered_json;

void GameScenes::registerAll(Engine& engine) {
    const Platform& p = engine.platform();
    Define::init(p.system.isJapanese());
    // An empty root is skipped, so Define keeps the address it already has.
    if (!p.serverRoot.empty()) Define::setServerRoot(p.serverRoot);
    engine.scenes().registerScene(BootScene::kName, BootScene::build);
    engine.scenes().registerScene(PushScene::kName, PushScene::build);
    engine.scenes().registerScene(DefaultScene::kName, DefaultScene::build);
}

namespace {
ordered_json vec3(const Vec3& v) { return ordered_json::array({v.x, v.y, v.z}); }

ordered_json textsOf(Engine& e) {
    ordered_json t = ordered_json::object();
    auto put = [&](const char* key, const UiText* text) {
        // A text that is not there leaves its key out, which a reader can tell from a text that is
        // there but empty.
        if (text) t[key] = text->text;
    };
    // The comma joins both calls into the single statement that the if guards.
    if (auto* g = e.find<GrowManager>()) put("day", g->dayText), put("size", g->sizeText);
    if (auto* f = e.find<FoodManager>()) put("food", f->foodText);
    if (auto* w = e.find<WaterManager>()) put("water", w->waterText);
    if (auto* a = e.find<AppManager>(); a && a->playerClass) put("name", a->playerClass->nameText);
    if (auto* b = e.find<ButtonManager>()) put("bgm", b->bgmConfigButtonText), put("sound", b->soundConfigButtonText);
    return t;
}

ordered_json petOf(AppManager& app) {
    ordered_json pet = ordered_json::object();
    // Without a pet object the section stays an empty object, not null.
    if (!app.player) return pet;
    Player* p = app.player->getComponent<Player>();
    pet["shown"] = app.player->activeInHierarchy();
    pet["position"] = vec3(app.player->transform.position());
    pet["scale"] = vec3(app.player->transform.localScale);
    // The object may lack its Player component; flip and animation then fall back to false and an
    // empty name.
    pet["flip"] = p ? p->isFlip : false;
    pet["animation"] = p ? p->currentAnimName : "";
    return pet;
}

// A null object counts as hidden, and so does an active one under an inactive parent.
bool shown(const SceneObject* o) { return o && o->activeInHierarchy(); }

// The pet's panels and the cage-upgrade button, as the player sees them.
void putPetPanels(Engine& e, ordered_json& sh) {
    if (auto* g = e.find<GrowManager>()) sh["pool"] = shown(g->poolChangeButton);
    // For these panels finding one component is enough to count as shown; the button above is
    // tested for visibility instead.
    sh["name_panel"] = !e.findAll<NameInputPanel>().empty();
    sh["code_panel"] = !e.findAll<DataTransferCodeInputPanel>().empty();
    sh["kind_panel"] = !e.findAll<PlayerSelectPanel>().empty();
}
}  // namespace

nlohmann::ordered_json GameScenes::snapshot(Engine& e) {
    ordered_json s;
    s["scene"] = e.scenes().currentName();
    AppManager* app = e.find<AppManager>();
    // The search does not stop at its first hit, so the last match in the object list wins.
    if (!app) {
        // A hidden state machine (never the case in the main scene) still tells its state.
        for (auto& o : e.allObjects())
            if (!o->isDestroyed())
                if (auto* a = o->getComponent<AppManager>()) app = a;
    }
    if (app) s["state"] = stateName(app->state);
    s["texts"] = textsOf(e);
    if (app) s["pet"] = petOf(*app);
    if (auto* f = e.find<FoodManager>()) {
        ordered_json pellets = ordered_json::array();
        for (SceneObject* o : f->foodObjList) {
            Vec3 p = o->transform.position();
            // Two numbers become a JSON array [x, y]; the depth is dropped.
            pellets.push_back({p.x, p.y});
        }
        s["pellets"] = pellets;
    }
    // Only the number of pieces is reported, not where they lie.
    if (auto* w = e.find<WaterManager>()) s["dirt"] = w->sitList.size();
    if (auto* fade = e.find<CameraFade>()) {
        Color c = fade->shownColor();
        // The order is red, green, blue, alpha, so index 3 tells how opaque the overlay is.
        s["overlay"] = {c.r, c.g, c.b, c.a};
    }
    if (app) {
        ordered_json sh;
        sh["ui"] = shown(app->uiCanvas);
        sh["buttons"] = shown(app->buttons);
        sh["texts"] = shown(app->texts);
        sh["watch_end"] = shown(app->watchEndButton);
        if (auto* bm = e.find<ButtonManager>()) sh["menu"] = shown(bm->menuPanel);
        putPetPanels(e, sh);
        if (const AdClient* ads = e.platform().ads) sh["test_suite"] = ads->IsTestSuiteOpen();
        s["shown"] = sh;
    }
    if (auto* audio = e.find<AudioManager>()) {
        ordered_json music;
        AudioSource* cur = audio->CurrentAudioSource;
        // The clip is tested before its name is read below. A source that is missing, stopped or
        // without a clip reports null, not an empty name.
        bool playing = cur && cur->clip && cur->isPlaying();
        music["playing"] = playing ? ordered_json(cur->clip->name) : ordered_json(nullptr);
        music["volume"] = cur ? cur->volume() : 0.0f;
        s["music"] = music;
        s["muted"] = audio->MuteMode;
    }
    return s;
}
