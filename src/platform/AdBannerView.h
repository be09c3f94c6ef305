#pragma once
#include "platform/AdEvent.h"
#include "platform/AdRequest.h"

// One banner of the ad client, at the place and size it was created with. Destroying it takes
// it off the screen.
class AdBannerView {
public:
    virtual ~AdBannerView() = default;
    // Starts loading; the banner shows itself when the load completes, then OnAdLoaded is raised.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;

    AdEvent OnAdLoaded;
};
