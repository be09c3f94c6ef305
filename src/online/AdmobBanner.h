#pragma once
#include <memory>
#include <string>

#include "engine/Component.h"
#include "platform/AdBannerView.h"

// The standard banner at the bottom of the screen, created and loaded when it starts; it stays
// for the life of the scene.
class AdmobBanner : public Behaviour<AdmobBanner> {
public:
    // The ad network's sample banner unit, used by every development build.
    static const char* const DEVELOPMENT_AD_ID;

    std::string iOSAdId;
    std::string anAdId;
    std::string adId = "";
    std::unique_ptr<AdBannerView> bannerView;
    bool isBannerShowing = false;

    AdmobBanner() = default;
    // A copy has the template's unit ids and no banner of its own yet.
    AdmobBanner(const AdmobBanner& other);

    void start() override;
    void AdShowed(const void* sender, const AdEvent::Args& e);
    void ShowBanner();
    void HideBanner();

private:
    void CreateBanner();
};
