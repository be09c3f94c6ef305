/*
 * Creates a 320 by 50 banner at the bottom of the screen on start, loads it, and tracks in
 * isBannerShowing whether it is up. The loaded event and ShowBanner set that flag, and HideBanner
 * clears it.
 */
#include "online/AdmobBanner.h"

#include "core/Define.h"
#include "platform/Platform.h"

#ifndef HAMSTER_DEV_BANNER_AD_ID
#define HAMSTER_DEV_BANNER_AD_ID "ca-app-pub-3940256099942544/6300978111"
#endif

const char* const AdmobBanner::DEVELOPMENT_AD_ID = HAMSTER_DEV_BANNER_AD_ID;

// Written by hand because the unique_ptr in bannerView cannot be copied; a field added to the
// class must be added here too if copies need it.
AdmobBanner::AdmobBanner(const AdmobBanner& other)
    : Behaviour<AdmobBanner>(other), iOSAdId(other.iOSAdId), anAdId(other.anAdId), adId(other.adId),
      isBannerShowing(other.isBannerShowing) {}

void AdmobBanner::start() {
    adId = anAdId;
    // Overrides the template's unit id, so a development build does not request the real one.
    if (platform().system.devBuild) adId = DEVELOPMENT_AD_ID;
    CreateBanner();
}

void AdmobBanner::CreateBanner() {
    AdClient* ads = platform().ads;
    if (!ads) return;
    bannerView = ads->CreateBanner(adId, AdClient::AdSize{320, 50}, AdClient::AdPosition::Bottom);
    AdRequest::Builder builder;
    if (Define::DEBUG_MODE) builder.AddTestDevice("SIMULATOR");
    bannerView->LoadAd(builder.Build());
    Ref<AdmobBanner> self = makeRef(this);
    bannerView->OnAdLoaded += [self](const void* sender, const AdEvent::Args& e) {
        if (self) self->AdShowed(sender, e);
    };
}

void AdmobBanner::AdShowed(const void*, const AdEvent::Args&) { isBannerShowing = true; }

void AdmobBanner::ShowBanner() {
    if (bannerView) bannerView->Show();
    isBannerShowing = true;
}

// Acts only while the flag is set, so a second call in a row does nothing.
void AdmobBanner::HideBanner() {
    if (!isBannerShowing) return;
    if (bannerView) bannerView->Hide();
    isBannerShowing = false;
}
