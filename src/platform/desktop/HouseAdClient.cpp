/*
 * Keeps track of banners, interstitials and dialog ad spots, draws the ones on screen and routes
 * pointer and escape input to the topmost. top() sets the order: test screen, dialog ad,
 * interstitial, banner. Closing, hit tests and picture placement ask it, while draw() paints from
 * the bottom up. Banners enter themselves in a list of plain pointers and leave it when destroyed,
 * so the client has to outlive them. Pictures and text labels are cached as textures of the
 * backend last drawn with, and are freed when draw() gets another one.
 */
#include "platform/desktop/HouseAdClient.h"

#include <algorithm>
#include <cmath>

#include "engine/Debug.h"
#include "platform/UrlOpener.h"
#include "platform/desktop/HouseAdBanner.h"
#include "platform/desktop/HouseAdInterstitial.h"
#include "platform/desktop/OverlayDrawing.h"

namespace {
using OverlayDrawing::drawLabel;
using OverlayDrawing::fillRounded;

constexpr Color kBlack{0, 0, 0, 1};
constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kCloseFill{0.1f, 0.1f, 0.1f, 0.85f};
constexpr Color kInk{0.12f, 0.12f, 0.12f, 1};
constexpr Color kSoftInk{0.35f, 0.35f, 0.35f, 1};
constexpr Color kAccent{0.0f, 0.47f, 0.75f, 1};
constexpr Color kButton{0.93f, 0.95f, 0.97f, 1};

// The items "a" and "b" give "a, b"; an empty list gives "none".
std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
    return out.empty() ? "none" : out;
}

// One line for the test screen: with no test devices and a network N holding k=v it reads "test
// devices: none; mediation: N {k=v}".
std::string describe(const AdRequest& r) {
    std::string extras;
    for (const AdRequest::MediationExtras& e : r.mediationExtras) {
        std::string values;
        for (const auto& [k, v] : e.values) values += (values.empty() ? "" : ", ") + k + "=" + v;
        extras += (extras.empty() ? "" : "; ") + e.network + " {" + values + "}";
    }
    return "test devices: " + joined(r.testDevices) + "; mediation: " + (extras.empty() ? "none" : extras);
}

// The final return of these overloads is reached only by a value outside the enum.
const char* stateName(HouseAdBanner::State s) {
    switch (s) {
        case HouseAdBanner::State::Created: return "created";
        case HouseAdBanner::State::Loading: return "loading";
        case HouseAdBanner::State::Loaded: return "loaded";
        case HouseAdBanner::State::Failed: return "failed to load";
    }
    return "?";
}

const char* stateName(HouseAdInterstitial::State s) {
    switch (s) {
        case HouseAdInterstitial::State::Created: return "created";
        case HouseAdInterstitial::State::Loading: return "loading";
        case HouseAdInterstitial::State::Loaded: return "loaded";
        case HouseAdInterstitial::State::Failed: return "failed to load";
        case HouseAdInterstitial::State::Showing: return "showing";
        case HouseAdInterstitial::State::Closed: return "closed";
        case HouseAdInterstitial::State::Destroyed: return "destroyed";
    }
    return "?";
}

const char* stateName(HouseAdClient::SpotState s) {
    switch (s) {
        case HouseAdClient::SpotState::Registered: return "registered";
        case HouseAdClient::SpotState::Loading: return "loading";
        case HouseAdClient::SpotState::Loaded: return "loaded";
        case HouseAdClient::SpotState::Failed: return "failed to load";
    }
    return "?";
}

// Takes out each occurrence of the pointer and does nothing if it is absent. The object itself is
// not deleted, as the lists do not own what they point to.
template <class T>
void erase(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
}  // namespace

// adLoader is built from services.loading, so services must be declared ahead of it in the class:
// members are initialised in the order of declaration, not of this list.
HouseAdClient::HouseAdClient(Services s) : services(std::move(s)), adLoader(services.loading) {}

// Frees through the backend last drawn with, so that one must still be alive.
HouseAdClient::~HouseAdClient() { releaseTextures(); }

// Labels go first, because releaseLabels() needs textureOwner, which is cleared at the end.
void HouseAdClient::releaseTextures() {
    releaseLabels();
    if (textureOwner)
        for (auto& [path, id] : pictures) textureOwner->releaseTexture(id);
    pictures.clear();
    textureOwner = nullptr;
}

// Calls done before it returns, and accepts an empty one. The flag set here is what the test
// screen reports.
void HouseAdClient::Initialize(std::function<void(const InitializationStatus&)> done) {
    initialized = true;
    InitializationStatus status{{"HouseAdClient", {"Ready", "house ads from the notice server's ad routes"}}};
    if (done) done(status);
}

// The caller owns the banner; its constructor enters it in the client's list.
std::unique_ptr<AdBannerView> HouseAdClient::CreateBanner(const std::string& unitId, AdSize size, AdPosition position) {
    Record("banner.create", unitId);
    return std::make_unique<HouseAdBanner>(*this, unitId, size, position);
}

std::unique_ptr<AdInterstitial> HouseAdClient::CreateInterstitial(const std::string& unitId) {
    return std::make_unique<HouseAdInterstitial>(*this, unitId);
}

void HouseAdClient::OpenTestSuite(const std::vector<std::pair<std::string, std::string>>& settings) {
    testSuiteSettings = settings;
    testSuiteOpen = true;
    Record("test_suite");
}

void HouseAdClient::forget(HouseAdBanner* banner) { erase(bannerList, banner); }

// showing is cleared too, since drawing and closing dereference it and it would otherwise point to
// a destroyed object.
void HouseAdClient::forget(HouseAdInterstitial* interstitial) {
    erase(interstitialList, interstitial);
    if (showing == interstitial) showing = nullptr;
}

// Does nothing for an interstitial that is not the one showing, so it cannot take another off the
// screen.
void HouseAdClient::dismiss(HouseAdInterstitial* interstitial) {
    if (showing == interstitial) showing = nullptr;
}

// Registering a known spot again replaces its partner and media ids but keeps its state and
// picture.
void HouseAdClient::RegisterFullScreenAd(const std::string& partnerId, const std::string& mediaId,
                                         const std::string& spotId) {
    Spot& spot = spotList[spotId];
    spot.partnerId = partnerId;
    spot.mediaId = mediaId;
}

void HouseAdClient::StartSpot(const std::string& spotId) {
    auto it = spotList.find(spotId);
    if (it == spotList.end()) {
        Debug::log("house ad: spot " + spotId + " started before it was registered");
        return;
    }
    Spot& spot = it->second;
    // A spot that is loading or loaded is left alone, so repeated starts cause no second request;
    // a failed one may try again.
    if (spot.state != SpotState::Registered && spot.state != SpotState::Failed) return;
    spot.state = SpotState::Loading;
    // The callback carries the id and looks the spot up again, rather than holding a reference
    // into the list until the reply comes.
    adLoader.load("dialog", [this, spotId](const std::optional<HouseAdLoader::HouseAd>& ad, const std::string& why) {
        auto found = spotList.find(spotId);
        if (found == spotList.end()) return;
        Spot& s = found->second;
        // The wish to show is taken and cleared before the outcome is looked at, so one from a
        // failed load does not make a later load pop up by itself.
        const bool show = s.showWhenLoaded;
        s.showWhenLoaded = false;
        if (!ad) {
            s.state = SpotState::Failed;
            Debug::log("house ad: dialog ad " + spotId + " did not load: " + why);
            return;
        }
        s.ad = ad;
        s.state = SpotState::Loaded;
        if (show) showSpotNow(spotId);
    });
}

// Does nothing for a spot that is unknown, not started or failed; it does not start a load.
void HouseAdClient::ShowSpot(const std::string& spotId) {
    auto it = spotList.find(spotId);
    if (it == spotList.end()) return;
    if (it->second.state == SpotState::Loaded) showSpotNow(spotId);
    // A show asked for while the spot loads is kept until the load ends.
    else if (it->second.state == SpotState::Loading) it->second.showWhenLoaded = true;
}

void HouseAdClient::showSpotNow(const std::string& spotId) {
    // One dialog ad at a time: a second one asked for meanwhile is dropped, not queued, and stays
    // loaded for a later ShowSpot().
    if (showingSpot) return;
    showingSpot = spotId;
    Record("dialog_ad.show", spotId);
}

HouseAdClient::Layer HouseAdClient::top() const {
    if (testSuiteOpen) return Layer::TestSuite;
    if (showingSpot) return Layer::DialogAd;
    if (showing) return Layer::Interstitial;
    for (const HouseAdBanner* b : bannerList)
        if (b->onScreen()) return Layer::Banner;
    return Layer::None;
}

// Doubles as the test for a full-screen layer: it is empty when there is just a banner or nothing,
// and handleEscape() and coverAt() rely on that.
std::optional<std::string> HouseAdClient::closable() const {
    switch (top()) {
        case Layer::TestSuite: return std::string("the ad test screen");
        case Layer::DialogAd: return std::string("a dialog ad");
        case Layer::Interstitial: return std::string("an interstitial ad");
        default: return std::nullopt;
    }
}

// An interstitial is told to close itself; showing is not cleared here but in dismiss() or
// forget().
void HouseAdClient::closeTop() {
    switch (top()) {
        case Layer::TestSuite:
            testSuiteOpen = false;
            // The screen's many lines are of no more use, and a label still needed by another ad
            // is rendered again at its next draw.
            releaseLabels();
            break;
        case Layer::DialogAd: showingSpot.reset(); break;
        case Layer::Interstitial: showing->close(); break;
        default: break;
    }
}

// An ad without a link, or a client without an opener, makes a click do nothing.
void HouseAdClient::openLink(const std::string& url) {
    if (url.empty() || !services.urls) return;
    if (!services.urls->open(url)) Debug::logError("house ad: could not open " + url);
}

// Gives pixels per point by the tighter side: 540x960 gives 1.5, so 360 points span 540 pixels,
// and 1080x960 gives 1.5 as well.
float HouseAdClient::density(int w, int h) {
    // The units of a phone of 360 x 640 points drawn on a 540 x 960 screen.
    return std::min(float(w) / 540.0f, float(h) / 960.0f) * 1.5f;
}

// A 320x50 banner at the bottom of a 540x960 screen becomes 480x75 at x 30, y 885. A position
// other than Bottom puts it at the top edge.
Rect HouseAdClient::bannerRect(const HouseAdBanner& banner, int w, int h) {
    const float d = density(w, h);
    const float bw = std::round(float(banner.size().width) * d), bh = std::round(float(banner.size().height) * d);
    const float x = std::round((float(w) - bw) / 2);
    return Rect(x, banner.position() == AdClient::AdPosition::Bottom ? float(h) - bh : 0, bw, bh);
}

// Keeps the picture's proportions and centres it: 200x100 in a box of 300x300 gets the factor
// min(1.5, 3) and becomes 300x150 with 75 free above. A picture of no known size fills the box,
// which also avoids dividing by zero.
Rect HouseAdClient::fitted(const HouseAdLoader::HouseAd& ad, const Rect& box) {
    if (ad.width <= 0 || ad.height <= 0) return box;
    const float s = std::min(box.width / float(ad.width), box.height / float(ad.height));
    const float fw = std::round(float(ad.width) * s), fh = std::round(float(ad.height) * s);
    return Rect(std::round(box.x + (box.width - fw) / 2), std::round(box.y + (box.height - fh) / 2), fw, fh);
}

// Null for a banner and for the test screen. The pointer leads into the spot or the interstitial,
// so use it at once and do not keep it.
const HouseAdLoader::HouseAd* HouseAdClient::topAd() const {
    switch (top()) {
        case Layer::DialogAd: {
            auto it = spotList.find(*showingSpot);
            return it != spotList.end() && it->second.ad ? &*it->second.ad : nullptr;
        }
        case Layer::Interstitial: return showing->ad() ? &*showing->ad() : nullptr;
        default: return nullptr;
    }
}

// On 540x960 a dialog ad has a box of about 454x576 to fit in, and an interstitial one of 492x816,
// starting 96 down to leave room for the tag and the close button.
std::optional<Rect> HouseAdClient::adPictureRect(int w, int h) const {
    const HouseAdLoader::HouseAd* ad = topAd();
    if (!ad) return std::nullopt;
    const float d = density(w, h);
    if (top() == Layer::DialogAd) return fitted(*ad, Rect(float(w) * 0.08f, float(h) * 0.15f, float(w) * 0.84f, float(h) * 0.6f));
    return fitted(*ad, Rect(16 * d, 64 * d, float(w) - 32 * d, float(h) - 96 * d));
}

// Drawing and hit testing both take the button from here, so what is seen is what reacts. On
// 540x960 the round button is 54 across, and the test screen's is 300x66 at x 120, y 864.
std::optional<Rect> HouseAdClient::closeButton(int w, int h) const {
    const float d = density(w, h);
    const float side = std::round(36 * d);
    switch (top()) {
        case Layer::TestSuite: return Rect(std::round(float(w) / 2 - 100 * d), std::round(float(h) - 64 * d), std::round(200 * d), std::round(44 * d));
        case Layer::Interstitial: return Rect(float(w) - std::round(12 * d) - side, std::round(12 * d), side, side);
        case Layer::DialogAd: {
            std::optional<Rect> card = adPictureRect(w, h);
            if (!card) return std::nullopt;
            // On the card's top right corner, kept on the screen.
            float x = std::min(card->x + card->width - side / 2, float(w) - side);
            // Half of the button sticks out above the card; a card nearer to the top than that has
            // its button held at 0.
            float y = std::max(card->y - side / 2, 0.0f);
            return Rect(x, y, side, side);
        }
        default: return std::nullopt;
    }
}

// A full-screen layer covers each point, so the position matters for banners alone.
std::optional<std::string> HouseAdClient::coverAt(Vec2 p, int w, int h) const {
    if (auto full = closable()) return full;
    for (const HouseAdBanner* b : bannerList)
        if (b->onScreen() && bannerRect(*b, w, h).contains(p)) return std::string("the banner ad");
    return std::nullopt;
}

// pressedOn remembers where the press began: 0 the close button, 1 the picture, 2 a banner, -1
// none. Since the numbers differ, a press begun on a banner does not count on a full-screen layer
// that comes up before the release.
bool HouseAdClient::handlePointer(const PointerEvent& event, int w, int h) {
    const Layer layer = top();
    if (layer == Layer::None) return false;
    if (layer == Layer::Banner) {
        // Where banners overlap the last in the list wins, which is also the one draw() paints on
        // top.
        const HouseAdBanner* hit = nullptr;
        for (const HouseAdBanner* b : bannerList)
            if (b->onScreen() && bannerRect(*b, w, h).contains(event.position)) hit = b;
        if (!hit) {
            // A release beside the banners forgets the press but is still passed on, as is every
            // other event that misses them.
            if (event.kind == PointerEvent::Kind::Up) pressedOn = -1;
            return false;
        }
        if (event.kind == PointerEvent::Kind::Down) pressedOn = 2;
        if (event.kind == PointerEvent::Kind::Up) {
            // The link opens when both press and release fell on a banner.
            if (pressedOn == 2 && hit->ad()) openLink(hit->ad()->linkUrl);
            pressedOn = -1;
        }
        return true;
    }
    // A full-screen layer takes every pointer event.
    std::optional<Rect> close = closeButton(w, h), pic = adPictureRect(w, h);
    // The close button is tested first because on a dialog ad it lies over the picture's corner,
    // where a click must close and not open the link.
    const int on = close && close->contains(event.position) ? 0 : pic && pic->contains(event.position) ? 1 : -1;
    if (event.kind == PointerEvent::Kind::Down) pressedOn = on;
    if (event.kind == PointerEvent::Kind::Up) {
        // Without the test for on >= 0, a press and release both beside the targets would count as
        // a match, -1 being equal to -1.
        const bool same = on >= 0 && on == pressedOn;
        pressedOn = -1;
        if (same && on == 0) closeTop();
        else if (same && on == 1 && topAd()) openLink(topAd()->linkUrl);
    }
    return true;
}

// With no more than a banner on screen the key is not taken, so it stays free for others.
bool HouseAdClient::handleEscape() {
    if (!closable()) return false;
    closeTop();
    return true;
}

// Renders a text once per size, weight and colour and returns the cached label. The reference
// holds until labels are released, which the next call may do, so finish with one label before
// asking for another. Colours that differ in alpha alone share a label.
const HouseAdClient::Label& HouseAdClient::label(Backend& backend, const std::string& text, int size, Color color, bool bold) {
    // The separator keeps text and size apart: without it "Ad1" at size 4 and "Ad" at size 14
    // would both begin with "Ad14".
    const std::string key = text + '\x1f' + std::to_string(size) + (bold ? "b" : "") + std::to_string(int(color.r * 255)) +
                            "," + std::to_string(int(color.g * 255)) + "," + std::to_string(int(color.b * 255));
    auto it = labels.find(key);
    if (it != labels.end()) return it->second;
    // The test screen's lines change with the units' states; old ones are not kept for ever.
    if (labels.size() > 256) releaseLabels();
    Label l;
    l.texture = backend.renderText(text, TextStyle{size, color, bold}, l.width, l.height);
    return labels.emplace(key, l).first->second;
}

// Frees the labels and leaves the pictures. It relies on draw() having set textureOwner before a
// label was made.
void HouseAdClient::releaseLabels() {
    if (textureOwner)
        for (auto& [key, l] : labels)
            if (l.texture) textureOwner->releaseTexture(l.texture);
    labels.clear();
}

// Keyed by the image path, so ads that share a file share a texture, and a file changed under the
// same path is not read again until releaseTextures().
TextureId HouseAdClient::picture(Backend& backend, const HouseAdLoader::HouseAd& ad) {
    auto it = pictures.find(ad.imagePath);
    if (it != pictures.end()) return it->second;
    TextureId id = backend.loadTexture(ad.imagePath, ad.width, ad.height);
    pictures.emplace(ad.imagePath, id);
    return id;
}

void HouseAdClient::drawCloseButton(Backend& backend, const Rect& r) {
    backend.drawCircle({r.x + r.width / 2, r.y + r.height / 2}, r.width / 2, kCloseFill);
    // The multiplication sign serves as the cross, at 0.8 of the button's height: 54 gives a size
    // of 43.
    const Label& x = label(backend, "\u00D7", int(r.height * 0.8f), kWhite, true);
    drawLabel(backend, x.texture, r.x + (r.width - float(x.width)) / 2, r.y + (r.height - float(x.height)) / 2, x.width, x.height);
}

// draw() calls this only when showing is set and has a picture, which the dereference below
// depends on.
void HouseAdClient::drawInterstitial(Backend& backend) {
    const int w = backend.screenWidth(), h = backend.screenHeight();
    const float d = density(w, h);
    backend.fillRect(Rect(0, 0, float(w), float(h)), kBlack);
    if (std::optional<Rect> pic = adPictureRect(w, h)) backend.drawTexture(picture(backend, *showing->ad()), *pic, 0, false, false, kWhite);
    const Label& tag = label(backend, "Ad", OverlayDrawing::scaled(14, d), kWhite, true);
    drawLabel(backend, tag.texture, std::round(16 * d), std::round(20 * d), tag.width, tag.height);
    if (std::optional<Rect> close = closeButton(w, h)) drawCloseButton(backend, *close);
}

void HouseAdClient::drawDialogAd(Backend& backend) {
    const int w = backend.screenWidth(), h = backend.screenHeight();
    const float d = density(w, h);
    backend.fillRect(Rect(0, 0, float(w), float(h)), kDim);
    std::optional<Rect> pic = adPictureRect(w, h);
    if (!pic) return;
    const float frame = std::round(6 * d);
    // The frame goes round the picture on each side: at density 1.5 it is 9 pixels, so the white
    // card is 18 wider and higher than the picture.
    fillRounded(backend, Rect(pic->x - frame, pic->y - frame, pic->width + 2 * frame, pic->height + 2 * frame), frame, kWhite);
    backend.drawTexture(picture(backend, *topAd()), *pic, 0, false, false, kWhite);
    if (std::optional<Rect> close = closeButton(w, h)) drawCloseButton(backend, *close);
}

// Builds the text afresh at each call, so the screen follows the ads' states. A leading space
// marks a detail; a line without one is drawn as a heading by drawTestSuite().
std::vector<std::string> HouseAdClient::testSuiteLines() const {
    std::vector<std::string> lines;
    // The server root is a function that may be unset, and calling an empty one would throw.
    const std::string root = services.loading.serverRoot ? services.loading.serverRoot() : std::string();
    lines.push_back(std::string("Ad client: ") + (initialized ? "initialised" : "not initialised"));
    lines.push_back("House ads from: " + (root.empty() ? std::string("no server (nothing loads)") : root));
    lines.push_back("Test devices: " + joined(testDevices));
    lines.push_back(std::string("Video network consent: ") + (consent ? "given" : "not given"));
    lines.push_back("Test suite request: " + describe(testSuiteRequest));
    lines.push_back("Banners:");
    if (bannerList.empty()) lines.push_back("  none");
    for (const HouseAdBanner* b : bannerList)
        lines.push_back("  " + b->unitId() + ": " + stateName(b->state()) + (b->onScreen() ? ", on screen" : "") +
                        (b->ad() ? ", picture " + b->ad()->id : "") + "; " + describe(b->request()));
    lines.push_back("Interstitials:");
    if (interstitialList.empty()) lines.push_back("  none");
    for (const HouseAdInterstitial* i : interstitialList)
        lines.push_back("  " + i->unitId() + ": " + stateName(i->state()) + (i->ad() ? ", picture " + i->ad()->id : "") +
                        "; " + describe(i->request()));
    lines.push_back("Dialog ad spots:");
    if (spotList.empty()) lines.push_back("  none");
    for (const auto& [id, spot] : spotList)
        lines.push_back("  " + id + " (partner " + spot.partnerId + ", media " + spot.mediaId + "): " + stateName(spot.state) +
                        (spot.ad ? ", picture " + spot.ad->id : ""));
    lines.push_back("Game's ad settings:");
    if (testSuiteSettings.empty()) lines.push_back("  none");
    for (const auto& [key, value] : testSuiteSettings) lines.push_back("  " + key + ": \"" + value + "\"");
    return lines;
}

void HouseAdClient::drawTestSuite(Backend& backend) {
    const int w = backend.screenWidth(), h = backend.screenHeight();
    const float d = density(w, h);
    backend.fillRect(Rect(0, 0, float(w), float(h)), kWhite);
    const Label& title = label(backend, "Ad test suite", OverlayDrawing::scaled(20, d), kInk, true);
    float y = std::round(16 * d);
    drawLabel(backend, title.texture, std::round(12 * d), y, title.width, title.height);
    y += float(title.height) + std::round(8 * d);
    const std::optional<Rect> close = closeButton(w, h);
    const int size = OverlayDrawing::scaled(11, d);
    // Leaves a margin of 12 points on both sides: 540 wide at density 1.5 gives 504.
    const float room = float(w) - 24 * d;
    for (const std::string& line : testSuiteLines()) {
        const bool heading = !line.empty() && line[0] != ' ';
        // A long line is cut at the screen's edge; the screen is a developer's, not a player's.
        std::string shown = line;
        // Each pass drops four bytes, then any UTF-8 continuation bytes and one more byte, so no
        // half character stays before the dots. "abcdefgh" becomes "abc..." and then "a...", where
        // the length test ends the loop. From the second pass on, the four bytes include the
        // earlier dots.
        while (shown.size() > 4 && backend.measureText(shown, size, heading) > int(room)) {
            shown.resize(shown.size() - 4);
            while (!shown.empty() && (static_cast<unsigned char>(shown.back()) & 0xC0) == 0x80) shown.pop_back();
            if (!shown.empty()) shown.pop_back();
            shown += "...";
        }
        const Label& l = label(backend, shown, size, heading ? kInk : kSoftInk, heading);
        // Lines that would run into the Close button are left out, with all that follow.
        if (close && y + float(l.height) > close->y) break;
        drawLabel(backend, l.texture, std::round(12 * d), y, l.width, l.height);
        y += float(l.height) + std::round(2 * d);
    }
    if (close) {
        fillRounded(backend, *close, std::round(8 * d), kButton);
        const Label& l = label(backend, "Close", OverlayDrawing::scaled(16, d), kAccent, true);
        drawLabel(backend, l.texture, close->x + (close->width - float(l.width)) / 2, close->y + (close->height - float(l.height)) / 2,
                  l.width, l.height);
    }
}

void HouseAdClient::draw(Backend& backend) {
    // The cached textures belong to the former backend and mean nothing to the new one. They are
    // freed through the former, which must still exist, before the owner changes.
    if (&backend != textureOwner) {
        releaseTextures();
        textureOwner = &backend;
    }
    const int w = backend.screenWidth(), h = backend.screenHeight();
    // onScreen() implies a finished load, so the picture dereferenced here is set.
    for (const HouseAdBanner* b : bannerList)
        if (b->onScreen()) backend.drawTexture(picture(backend, *b->ad()), bannerRect(*b, w, h), 0, false, false, kWhite);
    if (showing && showing->ad()) drawInterstitial(backend);
    // topAd() is null while the test screen is open, so a dialog ad beneath it is skipped; the
    // test screen fills the whole window anyway.
    if (showingSpot && topAd()) drawDialogAd(backend);
    if (testSuiteOpen) drawTestSuite(backend);
}
