/*
 * Carries the ad configuration from the server's reply into the scene. The start hook launches
 * GetJson, which hands a record to configured, and that stores it and creates the ad units from
 * their templates. A failed request still leads there, with the default values. ShowInst can be
 * called before this is done: it then counts and covers the screen as usual but has no
 * interstitial to show.
 */
#include "online/AdManager.h"

#include "core/Define.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "online/AdmobInterstitial.h"
#include "online/JsonText.h"
#include "platform/HttpGet.h"
#include "platform/Platform.h"
#include "scene/InstantTimer.h"

void AdManager::start() {
    Debug::log("CheckAdTypeData");
    Ref<AdManager> self = makeRef(this);
    startTask(GetJson([self](const AdTypeData& data) {
        if (self) self->configured(data);
    }));
}

bool AdManager::IsJson(const std::string& input) {
    return JsonText::isJson(input);
}

// The callback is taken by value so that it lives in the suspended task, as start has returned
// long before the reply comes.
Task AdManager::GetJson(std::function<void(const AdTypeData&)> callback) {
    HttpGet request(platform().http, Define::SERVER_ADTYPE_URL);
    const HttpResponse reply = co_await request;
    AdTypeData data;
    // A successful reply that is not JSON, or is exactly "[]", matches neither branch and keeps
    // the defaults without a log line.
    if (reply.ok() && IsJson(reply.body) && reply.body != "[]") {
        std::optional<AdTypeData> read = AdTypeData::FromJson(reply.body);
        if (!read) {
            // The reply looked like JSON but is not one object of texts: no units this scene.
            Debug::logError("adType_index: the reply is not one JSON object of texts");
            // Leaves without the callback, so configured does not run and neither template is
            // copied.
            co_return;
        }
        data = *read;
    } else if (!reply.ok()) {
        Debug::log(reply.errorText());
    }
    callback(data);
}

// The type names are stored and logged but do not choose the units: a banner or interstitial is
// created whenever its template is set.
void AdManager::configured(const AdTypeData& data) {
    adTypeData = data;
    Debug::log(adTypeData.ToJson());
    InitBanner();
    InitInst();
}

void AdManager::InitBanner() {
    Debug::log("InitBanner:" + adTypeData.inst_type);
    if (admobBannerTemplate) engine().instantiate(*admobBannerTemplate, Vec3(), Vec3());
}

void AdManager::InitInst() {
    Debug::log("InitInst:" + adTypeData.inst_type);
    if (!admobInstTemplate) return;
    SceneObject* copy = engine().instantiate(*admobInstTemplate, Vec3(), Vec3());
    // Kept, unlike the banner, because ShowInst has to reach it later.
    admobInst = makeRef(copy->getComponent<AdmobInterstitial>());
}

// With a perCount of 3, the first two calls raise the count to 1 and 2 and return, and the third
// goes on. The count is shared by all callers, whatever perCount they pass.
void AdManager::ShowInst(int32_t perCount, float delay) {
    ++interstitialShowCount;
    if (interstitialShowCount < perCount) return;
    if (adLoadCanvasTemplate) engine().instantiate(*adLoadCanvasTemplate, Vec3(), Vec3());
    if (AdClient* ads = platform().ads) ads->Record("overlay");
    Ref<AdManager> self = makeRef(this);
    // Two waits in a row, 0.1 s and then delay; the manager can be gone after either, so each
    // callback tests self again.
    InstantTimer::Wait(0.1f, [self, delay] {
        if (!self) return;
        Debug::log("ShowInst:" + self->adTypeData.inst_type);
        InstantTimer::Wait(delay, [self] {
            if (!self) return;
            if (self->admobInst) self->admobInst->Show();
            // Cleared after the second wait, whether or not there was an interstitial to show.
            self->interstitialShowCount = 0;
        });
    });
}

void AdManager::ShowDilaogAd(int32_t per) {
    // With per at 30, draws of 0 to 29 go on and 30 or more return. Without a random source the
    // draw is 0, which passes for any per above 0.
    const int draw = platform().random ? platform().random->range(0, 100) : 0;
    if (draw >= per) return;
    if (adTypeData.dialogad_type == "") return;
    DialogAdClient* dialogAds = platform().dialogAds;
    if (!dialogAds) return;
    dialogAds->RegisterFullScreenAd(Define::DIALOG_AD_PARTNER_ID, Define::DIALOG_AD_MEDIA_ID, Define::DIALOG_AD_SPOT_ID);
    dialogAds->StartSpot(Define::DIALOG_AD_SPOT_ID);
    dialogAds->ShowSpot(Define::DIALOG_AD_SPOT_ID);
}

std::vector<std::pair<std::string, std::string>> AdManager::settingsInForce() const {
    return {{"banner_type", adTypeData.banner_type},
            {"inst_type", adTypeData.inst_type},
            {"videoad_type", adTypeData.videoad_type},
            {"nativead_type", adTypeData.nativead_type},
            {"dialogad_type", adTypeData.dialogad_type},
            {"interstitialShowCount", std::to_string(interstitialShowCount)},
            {"DEBUG_MODE", Define::DEBUG_MODE ? "true" : "false"}};
}
