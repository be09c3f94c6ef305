#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Task.h"
#include "online/AdTypeData.h"

class AdmobInterstitial;

// Decides which ad units exist and when ads show: fetches the ad-type configuration when it
// starts, then creates the banner and the interstitial; shows interstitials by count and
// dialog ads by chance.
class AdManager : public Behaviour<AdManager> {
public:
    SceneObject* admobBannerTemplate = nullptr;
    SceneObject* admobInstTemplate = nullptr;
    SceneObject* adLoadCanvasTemplate = nullptr;
    AdTypeData adTypeData;
    int32_t interstitialShowCount = 0;
    Ref<AdmobInterstitial> admobInst;

    void start() override;
    // Every perCount-th call covers the screen and shows the interstitial 0.1 + delay s later.
    void ShowInst(int32_t perCount, float delay);
    // Shows a dialog ad with a chance of per percent, unless the configuration turns them off.
    void ShowDilaogAd(int32_t per);

    // The configuration in force, field by field, for the ad test screen.
    std::vector<std::pair<std::string, std::string>> settingsInForce() const;

private:
    Task GetJson(std::function<void(const AdTypeData&)> callback);
    static bool IsJson(const std::string& input);
    void configured(const AdTypeData& data);
    void InitBanner();
    void InitInst();
};
