#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/AdInterstitial.h"
#include "platform/desktop/HouseAdLoader.h"

class HouseAdClient;

// An interstitial of the house-ad client: one picture of the "interstitial" slot over the whole
// screen with a close button; a click on the picture opens its link.
class HouseAdInterstitial : public AdInterstitial {
public:
    enum class State { Created, Loading, Loaded, Failed, Showing, Closed, Destroyed };

    HouseAdInterstitial(HouseAdClient& client, std::string unitId);
    ~HouseAdInterstitial() override;
    HouseAdInterstitial(const HouseAdInterstitial&) = delete;
    HouseAdInterstitial& operator=(const HouseAdInterstitial&) = delete;

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return current == State::Loaded; }
    void Show() override;
    void Destroy() override;

    // The player dismissed it: it leaves the screen, then the closed event is raised.
    void close();

    const std::string& unitId() const { return unit; }
    State state() const { return current; }
    const std::optional<HouseAdLoader::HouseAd>& ad() const { return picture; }
    const AdRequest& request() const { return lastRequest; }

private:
    HouseAdClient& client;
    std::string unit;
    State current = State::Created;
    std::optional<HouseAdLoader::HouseAd> picture;
    AdRequest lastRequest;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
