/*
 * Loads a banner's picture through its client's loader and keeps the state by which the client
 * draws it and tests clicks.
 */
#include "platform/desktop/HouseAdBanner.h"

#include "engine/Debug.h"
#include "platform/desktop/HouseAdClient.h"

HouseAdBanner::HouseAdBanner(HouseAdClient& c, std::string unitId, AdClient::AdSize size, AdClient::AdPosition position)
    : client(c), unit(std::move(unitId)), adSize(size), place(position) {
    client.track(this);
}

HouseAdBanner::~HouseAdBanner() { client.forget(this); }

void HouseAdBanner::LoadAd(const AdRequest& request) {
    lastRequest = request;
    current = State::Loading;
    // Expires with the banner, so a reply that comes after its destruction returns before touching
    // any member.
    std::weak_ptr<int> live = alive;
    client.loader().load("banner", [this, live](const std::optional<HouseAdLoader::HouseAd>& ad, const std::string& why) {
        if (live.expired()) return;
        if (!ad) {
            current = State::Failed;
            Debug::log("house ad: banner " + unit + " did not load: " + why);
            return;
        }
        // Set before the state turns to Loaded, because the client dereferences the picture of a
        // banner that is on screen.
        picture = ad;
        current = State::Loaded;
        client.Record("banner.loaded", unit);
        OnAdLoaded.raise(this);
    });
}
