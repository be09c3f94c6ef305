#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Overlay.h"
#include "platform/AdClient.h"
#include "platform/DialogAdClient.h"
#include "platform/desktop/HouseAdLoader.h"

class HouseAdBanner;
class HouseAdInterstitial;
class UrlOpener;

// The desktop's ad networks: house ads from the notice server's ad routes in place of a phone's
// ad SDKs. Banners sit at the bottom edge, an interstitial covers the screen with a close
// button, a dialog ad stands in the middle over a dimmed screen, and the test screen lists the
// units, their state and the configuration in force. Nothing shows until its picture has
// loaded. Drawn as an overlay, so the ad on top takes the pointer; Escape closes it. Its
// textures belong to the backend it last drew with, so it must be destroyed before that backend.
class HouseAdClient : public AdClient, public DialogAdClient, public Overlay {
public:
    struct Services {
        HouseAdLoader::Services loading;
        UrlOpener* urls = nullptr;
    };
    enum class SpotState { Registered, Loading, Loaded, Failed };
    struct Spot {
        std::string partnerId, mediaId;
        SpotState state = SpotState::Registered;
        bool showWhenLoaded = false;
        std::optional<HouseAdLoader::HouseAd> ad;
    };

    explicit HouseAdClient(Services services);
    ~HouseAdClient() override;
    HouseAdClient(const HouseAdClient&) = delete;
    HouseAdClient& operator=(const HouseAdClient&) = delete;

    // AdClient
    void SetTestDeviceIds(const std::vector<std::string>& deviceIds) override { testDevices = deviceIds; }
    void SetVideoNetworkConsent(bool granted) override { consent = granted; }
    void Initialize(std::function<void(const InitializationStatus&)> done) override;
    std::unique_ptr<AdBannerView> CreateBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    std::unique_ptr<AdInterstitial> CreateInterstitial(const std::string& unitId) override;
    void SetTestSuiteRequest(const AdRequest& request) override { testSuiteRequest = request; }
    void OpenTestSuite(const std::vector<std::pair<std::string, std::string>>& settings) override;
    bool IsTestSuiteOpen() const override { return testSuiteOpen; }

    // DialogAdClient
    void RegisterFullScreenAd(const std::string& partnerId, const std::string& mediaId, const std::string& spotId) override;
    void StartSpot(const std::string& spotId) override;
    void ShowSpot(const std::string& spotId) override;

    // Overlay
    bool handlePointer(const PointerEvent& event, int screenWidth, int screenHeight) override;
    bool handleEscape() override;
    void draw(Backend& backend) override;
    void releaseTextures() override;
    std::optional<std::string> coverAt(Vec2 point, int screenWidth, int screenHeight) const override;

    // What is on top that a player can close (the test screen, a dialog ad, an interstitial),
    // and where its close button is on a screen of this size.
    std::optional<std::string> closable() const;
    std::optional<Rect> closeButton(int screenWidth, int screenHeight) const;
    // The lines of the test screen.
    std::vector<std::string> testSuiteLines() const;

    const std::vector<HouseAdBanner*>& banners() const { return bannerList; }
    const std::vector<HouseAdInterstitial*>& interstitials() const { return interstitialList; }
    const std::map<std::string, Spot>& spots() const { return spotList; }
    HouseAdInterstitial* shownInterstitial() const { return showing; }
    const std::optional<std::string>& shownSpot() const { return showingSpot; }
    // Where a banner is drawn on a screen of this size.
    static Rect bannerRect(const HouseAdBanner& banner, int screenWidth, int screenHeight);

    // For the units.
    HouseAdLoader& loader() { return adLoader; }
    void track(HouseAdBanner* banner) { bannerList.push_back(banner); }
    void track(HouseAdInterstitial* interstitial) { interstitialList.push_back(interstitial); }
    void forget(HouseAdBanner* banner);
    void forget(HouseAdInterstitial* interstitial);
    void present(HouseAdInterstitial* interstitial) { showing = interstitial; }
    void dismiss(HouseAdInterstitial* interstitial);

private:
    struct Label {
        TextureId texture = 0;
        int width = 0, height = 0;
    };
    enum class Layer { None, Banner, Interstitial, DialogAd, TestSuite };

    Layer top() const;
    void closeTop();
    void openLink(const std::string& url);
    void showSpotNow(const std::string& spotId);
    const Label& label(Backend& backend, const std::string& text, int size, Color color, bool bold);
    void releaseLabels();
    TextureId picture(Backend& backend, const HouseAdLoader::HouseAd& ad);
    void drawCloseButton(Backend& backend, const Rect& r);
    void drawInterstitial(Backend& backend);
    void drawDialogAd(Backend& backend);
    void drawTestSuite(Backend& backend);
    // The picture's place inside a box, keeping its shape.
    static Rect fitted(const HouseAdLoader::HouseAd& ad, const Rect& box);
    static float density(int screenWidth, int screenHeight);
    Rect dialogCard(int screenWidth, int screenHeight) const;
    std::optional<Rect> adPictureRect(int screenWidth, int screenHeight) const;
    const HouseAdLoader::HouseAd* topAd() const;

    Services services;
    HouseAdLoader adLoader;
    std::vector<std::string> testDevices;
    bool consent = false;
    bool initialized = false;
    AdRequest testSuiteRequest;
    bool testSuiteOpen = false;
    std::vector<std::pair<std::string, std::string>> testSuiteSettings;
    std::vector<HouseAdBanner*> bannerList;
    std::vector<HouseAdInterstitial*> interstitialList;
    HouseAdInterstitial* showing = nullptr;
    std::map<std::string, Spot> spotList;
    std::optional<std::string> showingSpot;

    Backend* textureOwner = nullptr;
    std::map<std::string, Label> labels;
    std::map<std::string, TextureId> pictures;
    int pressedOn = -1;   // what a press began on: 0 the close button, 1 the picture, 2 a banner
};
