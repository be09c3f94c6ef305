#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "platform/AdInterstitial.h"

// Keeps one full-screen interstitial loaded, shows it when asked, and asks for a fresh one each
// time the player closes one.
class AdmobInterstitial : public Behaviour<AdmobInterstitial> {
public:
    // The ad network's sample interstitial unit, used by every development build.
    static const char* const DEVELOPMENT_AD_ID;
    // The mediated partner network and the kind of interstitial asked of it.
    static const char* const PARTNER_NETWORK;
    static const char* const INTERSTITIAL_TYPE;

    std::string iOSAdId;
    std::string anAdId;
    std::optional<std::string> adId;
    std::unique_ptr<AdInterstitial> interstitial;

    AdmobInterstitial() = default;
    // A copy has the template's unit ids and no interstitial of its own yet.
    AdmobInterstitial(const AdmobInterstitial& other);

    void start() override;
    void Show();
    void HandleAdClosed(const void* sender, const AdEvent::Args& e);

private:
    void RequestInterstitial();
};
