/*
 * Carries one full-screen ad through its states: a load fills in the picture, showing puts it on
 * the client's screen, and closing or destroying takes it off. The object registers itself with
 * the client by raw pointer and removes itself in its destructor, so the client must outlive it.
 * Calls made in the wrong state return without effect.
 */
#include "platform/desktop/HouseAdInterstitial.h"

#include "engine/Debug.h"
#include "platform/desktop/HouseAdClient.h"

HouseAdInterstitial::HouseAdInterstitial(HouseAdClient& c, std::string unitId) : client(c), unit(std::move(unitId)) {
    client.track(this);
}

HouseAdInterstitial::~HouseAdInterstitial() { client.forget(this); }

void HouseAdInterstitial::LoadAd(const AdRequest& request) {
    if (current != State::Created) return;   // one load per interstitial, as the network allows
    lastRequest = request;
    current = State::Loading;
    client.Record("interstitial.load", unit);
    std::weak_ptr<int> live = alive;
    client.loader().load("interstitial",
                         [this, live](const std::optional<HouseAdLoader::HouseAd>& ad, const std::string& why) {
                             // Expiry is tested first because reading current needs a living
                             // object; the state test then drops a reply that arrives after
                             // Destroy.
                             if (live.expired() || current != State::Loading) return;
                             if (!ad) {
                                 current = State::Failed;
                                 Debug::log("house ad: interstitial " + unit + " did not load: " + why);
                                 return;
                             }
                             picture = ad;
                             current = State::Loaded;
                         });
}

void HouseAdInterstitial::Show() {
    if (current != State::Loaded) return;
    current = State::Showing;
    client.present(this);
    client.Record("interstitial.show", unit);
}

void HouseAdInterstitial::Destroy() {
    // Unlike close, this raises no closed event.
    current = State::Destroyed;
    client.dismiss(this);
}

void HouseAdInterstitial::close() {
    if (current != State::Showing) return;
    current = State::Closed;
    client.dismiss(this);
    // The handler may destroy this object: nothing of it is touched afterwards.
    OnAdClosed.raise(this);
}
