/*
 * Keeps one interstitial requested ahead of need. The start hook picks the unit id and requests
 * the first; Show displays it if it has loaded, and closing it discards it and requests the next.
 */
#include "online/AdmobInterstitial.h"

#include "core/Define.h"
#include "platform/Platform.h"

#ifndef HAMSTER_DEV_INTERSTITIAL_AD_ID
#define HAMSTER_DEV_INTERSTITIAL_AD_ID "ca-app-pub-3940256099942544/1033173712"
#endif

const char* const AdmobInterstitial::DEVELOPMENT_AD_ID = HAMSTER_DEV_INTERSTITIAL_AD_ID;
const char* const AdmobInterstitial::PARTNER_NETWORK = "video";
const char* const AdmobInterstitial::INTERSTITIAL_TYPE = "interstitialTypeVideo";

// The interstitial is left out, so a copy begins without one and requests its own when it starts.
AdmobInterstitial::AdmobInterstitial(const AdmobInterstitial& other)
    : Behaviour<AdmobInterstitial>(other), iOSAdId(other.iOSAdId), anAdId(other.anAdId), adId(other.adId) {}

void AdmobInterstitial::start() {
    adId = anAdId;
    if (platform().system.devBuild) adId = DEVELOPMENT_AD_ID;
    RequestInterstitial();
}

// Runs at start and after each close. The closed handler is attached every time, because each
// request makes a new interstitial object.
void AdmobInterstitial::RequestInterstitial() {
    AdClient* ads = platform().ads;
    if (!ads) return;
    // An adId that was not set is passed as empty text; start sets it before the first request.
    interstitial = ads->CreateInterstitial(adId.value_or(""));
    AdRequest::MediationExtras extras{PARTNER_NETWORK, {{"interstitialType", INTERSTITIAL_TYPE}}};
    AdRequest::Builder builder;
    if (Define::DEBUG_MODE) builder.AddTestDevice("SIMULATOR");
    builder.AddMediationExtras(extras);
    interstitial->LoadAd(builder.Build());
    Ref<AdmobInterstitial> self = makeRef(this);
    interstitial->OnAdClosed += [self](const void* sender, const AdEvent::Args& e) {
        if (self) self->HandleAdClosed(sender, e);
    };
}

// Does nothing when loading has not finished: the call is not remembered, and the interstitial
// stays for a later Show.
void AdmobInterstitial::Show() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
}

void AdmobInterstitial::HandleAdClosed(const void*, const AdEvent::Args&) {
    // The closed interstitial raised this and touches nothing of itself afterwards.
    if (interstitial) interstitial->Destroy();
    interstitial.reset();
    // Requested at once, to give the next one time to load before it is wanted.
    RequestInterstitial();
}
