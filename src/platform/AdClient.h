#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/AdBannerView.h"
#include "platform/AdInterstitial.h"
#include "platform/AdRequest.h"

// The main ad network's client: banners, interstitials, mediation, and its test screen.
class AdClient {
public:
    enum class AdPosition { Bottom, Top };
    struct AdSize {
        int width = 320, height = 50;   // the standard banner, in density-independent units
    };
    struct AdapterStatus {
        std::string state;        // "Ready" or "NotReady"
        std::string description;
    };
    // Each mediation adapter's class name with its state.
    using InitializationStatus = std::map<std::string, AdapterStatus>;
    // What the ad client did, for whoever records it: a short name and the unit it concerns.
    using CallObserver = std::function<void(const std::string& what, const std::string& unit)>;

    virtual ~AdClient() = default;

    // The request configuration: devices every request treats as test devices.
    virtual void SetTestDeviceIds(const std::vector<std::string>& deviceIds) = 0;
    // The tracking consent of the mediated video network.
    virtual void SetVideoNetworkConsent(bool granted) = 0;
    // Returns at once; `done` runs when the client is ready, perhaps after a scene switch.
    virtual void Initialize(std::function<void(const InitializationStatus&)> done) = 0;

    virtual std::unique_ptr<AdBannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) = 0;
    virtual std::unique_ptr<AdInterstitial> CreateInterstitial(const std::string& unitId) = 0;

    // The mediation test screen: the request it loads its test ads with, opening it, and whether
    // it is open. `settings` are the game's own ad settings, shown beside the client's.
    virtual void SetTestSuiteRequest(const AdRequest& request) = 0;
    virtual void OpenTestSuite(const std::vector<std::pair<std::string, std::string>>& settings) = 0;
    virtual bool IsTestSuiteOpen() const = 0;

    // A call of the game's that belongs with the ad calls in a record (the loading cover).
    void Record(const std::string& what, const std::string& unit = {}) const {
        if (observer) observer(what, unit);
    }
    CallObserver observer;
};
