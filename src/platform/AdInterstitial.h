#pragma once
#include "platform/AdEvent.h"
#include "platform/AdRequest.h"

// One full-screen ad of the ad client: loaded once, shown at most once.
class AdInterstitial {
public:
    virtual ~AdInterstitial() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows it when it is loaded; otherwise nothing happens.
    virtual void Show() = 0;
    // Takes it off the screen for good; nothing of it is raised afterwards.
    virtual void Destroy() = 0;

    // Raised when the player dismisses the shown ad.
    AdEvent OnAdClosed;
};
