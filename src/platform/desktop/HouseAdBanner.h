#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/AdBannerView.h"
#include "platform/AdClient.h"
#include "platform/desktop/HouseAdLoader.h"

class HouseAdClient;

// A banner of the house-ad client: one picture of the "banner" slot at the bottom edge, shown
// once it has loaded unless it is hidden. A click on it opens its link.
class HouseAdBanner : public AdBannerView {
public:
    enum class State { Created, Loading, Loaded, Failed };

    HouseAdBanner(HouseAdClient& client, std::string unitId, AdClient::AdSize size, AdClient::AdPosition position);
    ~HouseAdBanner() override;
    HouseAdBanner(const HouseAdBanner&) = delete;
    HouseAdBanner& operator=(const HouseAdBanner&) = delete;

    void LoadAd(const AdRequest& request) override;
    void Show() override { hidden = false; }
    void Hide() override { hidden = true; }

    const std::string& unitId() const { return unit; }
    State state() const { return current; }
    bool onScreen() const { return current == State::Loaded && !hidden; }
    const std::optional<HouseAdLoader::HouseAd>& ad() const { return picture; }
    AdClient::AdSize size() const { return adSize; }
    AdClient::AdPosition position() const { return place; }
    const AdRequest& request() const { return lastRequest; }

private:
    HouseAdClient& client;
    std::string unit;
    AdClient::AdSize adSize;
    AdClient::AdPosition place;
    State current = State::Created;
    bool hidden = false;
    std::optional<HouseAdLoader::HouseAd> picture;
    AdRequest lastRequest;
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};
