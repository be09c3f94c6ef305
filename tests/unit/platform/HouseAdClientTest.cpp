/*
 * Drives the desktop house-ad client through banners, interstitials and dialog ads with a fake
 * HTTP layer and no window. A test sets routes for the ad list and the pictures, starts a load,
 * and calls http.answer() to let the replies in; until then the ad is neither loaded nor shown. It
 * then checks what covers a given point of the screen, what a click opens and what Escape closes.
 * Opened links and observer calls are collected in the fixture's lists.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/HeadlessBackend.h"
#include "platform/desktop/HouseAdBanner.h"
#include "platform/desktop/HouseAdClient.h"
#include "platform/desktop/HouseAdInterstitial.h"
#include "platform/headless/RecordingUrlOpener.h"
#include "unit/support/FakeHttp.h"

namespace {
constexpr const char* kRoot = "http://ads.test/";

// The client holds callbacks that point back into this fixture, so it must not outlive the members
// they use.
class HouseAdClientTest : public ::testing::Test {
protected:
    HouseAdClientTest() {
        // The process id keeps test processes running side by side out of each other's picture
        // folders.
        folder = std::filesystem::temp_directory_path() / ("hamster-house-ads-" + std::to_string(::getpid()));
        HouseAdClient::Services s;
        s.loading.http = [this] { return &http; };
        s.loading.serverRoot = [] { return std::string(kRoot); };
        s.loading.folder = folder.string();
        s.urls = &urls;
        client = std::make_unique<HouseAdClient>(s);
        client->observer = [this](const std::string& what, const std::string&) { calls.push_back(what); };
        urls.onOpen = [this](const std::string& url) { opened.push_back(url); };
    }
    ~HouseAdClientTest() override {
        // The client goes first, while the lists its callbacks write to still exist: they are
        // declared after it and would otherwise be destroyed before it. The folder is removed once
        // nothing uses it.
        client.reset();
        std::filesystem::remove_all(folder);
    }
    // A press and release at one point, on the 540 by 960 portrait screen that the expected
    // positions are worked out for.
    void click(Vec2 p) {
        client->handlePointer({PointerEvent::Kind::Down, p}, 540, 960);
        client->handlePointer({PointerEvent::Kind::Up, p}, 540, 960);
    }

    FakeHttp http{kRoot};
    RecordingUrlOpener urls;
    std::filesystem::path folder;
    std::unique_ptr<HouseAdClient> client;
    std::vector<std::string> calls, opened;
};

TEST_F(HouseAdClientTest, ABannerLoadsItsPictureShowsAtTheBottomAndOpensItsLink) {
    // Three entries, of which the middle one has an id that could not be a plain file name; the
    // loads below must pass over it and go from 7 to 8.
    http.route("houseAd_index?slot=banner", 200,
               R"j([{"id":"7","link_url":"https://example.com/7"},{"id":"../x"},{"id":"8","link_url":"javascript:alert(1)"}])j");
    http.route("houseAd_image?id=7", 200, tinyPng(640, 100));
    http.route("houseAd_image?id=8", 200, tinyPng(640, 100));
    auto view = client->CreateBanner("unit-b", {}, AdClient::AdPosition::Bottom);
    int loaded = 0;
    // Counts an event only if its sender is the view handed to the caller, so a wrong sender shows
    // up as a count of 0.
    view->OnAdLoaded += [&](const void* sender, const AdEvent::Args&) { loaded += sender == view.get() ? 1 : 0; };
    view->LoadAd({});
    // Nothing shows, and nothing takes a click, until the picture is in.
    EXPECT_FALSE(client->coverAt({270, 940}, 540, 960));
    http.answer();
    ASSERT_EQ(loaded, 1);
    auto* banner = client->banners().front();
    ASSERT_TRUE(banner->ad());
    EXPECT_TRUE(std::filesystem::exists(banner->ad()->imagePath));
    // The 640 by 100 picture keeps its shape and sits centred on the bottom edge: at 480 wide it
    // is 75 high, so x is (540 - 480) / 2 = 30 and y is 960 - 75 = 885. In landscape it is 270
    // wide, and 42.19 high is taken as 42.
    EXPECT_EQ(HouseAdClient::bannerRect(*banner, 540, 960), Rect(30, 885, 480, 75));
    EXPECT_EQ(HouseAdClient::bannerRect(*banner, 960, 540), Rect(345, 498, 270, 42));
    EXPECT_EQ(*client->coverAt({270, 940}, 540, 960), "the banner ad");
    // 800 lies above the banner's top edge at 885, so the game keeps that part of the screen.
    EXPECT_FALSE(client->coverAt({270, 800}, 540, 960));
    click({270, 940});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/7"});
    view->Hide();
    EXPECT_FALSE(client->coverAt({270, 940}, 540, 960));
    // The next load takes the next well-formed ad of the list, whose link is no web address.
    auto second = client->CreateBanner("unit-b", {}, AdClient::AdPosition::Bottom);
    second->LoadAd({});
    http.answer();
    ASSERT_TRUE(client->banners().back()->ad());
    EXPECT_EQ(client->banners().back()->ad()->id, "8");
    // An unusable link does not cost the ad its place: it loads with an empty link.
    EXPECT_EQ(client->banners().back()->ad()->linkUrl, "");
}

TEST_F(HouseAdClientTest, PicturesThatAreNotSmallPngsLoadNothing) {
    struct Case {
        const char* name;
        int status;
        // The oversized body starts with a real PNG, so its length alone must get it refused: the
        // filler by itself already fills the limit.
        std::string body;
    } cases[] = {{"jpeg", 200, std::string("\xff\xd8\xff\xe0", 4) + std::string(40, 'x')},
                 {"oversized", 200, tinyPng() + std::string(HouseAdLoader::kMaxPictureBytes, 'x')},
                 {"missing", 404, "not found"}};
    http.route("houseAd_index?slot=interstitial", 200, R"([{"id":"5"}])");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        http.route("houseAd_image?id=5", c.status, c.body);
        auto unit = client->CreateInterstitial("unit-i");
        unit->LoadAd({});
        http.answer();
        EXPECT_FALSE(unit->IsLoaded());
        // Showing a unit whose load failed must leave the screen uncovered.
        unit->Show();
        EXPECT_EQ(client->shownInterstitial(), nullptr);
    }
    // And a list that is no list.
    http.route("houseAd_index?slot=banner", 200, R"({"id":"5"})");
    auto view = client->CreateBanner("unit-b", {}, AdClient::AdPosition::Bottom);
    view->LoadAd({});
    http.answer();
    EXPECT_EQ(client->banners().front()->state(), HouseAdBanner::State::Failed);
}

TEST_F(HouseAdClientTest, AnInterstitialCoversTheScreenUntilItsCloseButtonOrEscape) {
    http.route("houseAd_index?slot=interstitial", 200, R"([{"id":"2","link_url":"https://example.com/2"}])");
    http.route("houseAd_image?id=2", 200, tinyPng(540, 960));
    // Both ways of closing run the same course with a fresh unit; the list has one ad, so the
    // second turn gets it again.
    for (bool byEscape : {false, true}) {
        auto unit = client->CreateInterstitial("unit-i");
        int closed = 0;
        unit->OnAdClosed += [&](const void*, const AdEvent::Args&) { ++closed; };
        unit->LoadAd({});
        http.answer();
        ASSERT_TRUE(unit->IsLoaded());
        unit->Show();
        EXPECT_EQ(*client->coverAt({10, 500}, 540, 960), "an interstitial ad");
        // A click on the picture opens the link but does not close the ad: the close button is
        // still there afterwards.
        click({270, 500});
        EXPECT_EQ(opened.back(), "https://example.com/2");
        std::optional<Rect> close = client->closeButton(540, 960);
        ASSERT_TRUE(close);
        if (byEscape) EXPECT_TRUE(client->handleEscape());
        else click({close->x + close->width / 2, close->y + close->height / 2});
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(client->shownInterstitial(), nullptr);
        EXPECT_FALSE(client->closable());
        // With nothing left to close, Escape is reported as not handled.
        EXPECT_FALSE(client->handleEscape());
    }
}

TEST_F(HouseAdClientTest, ADialogAdAskedForWhileLoadingShowsWhenItArrives) {
    http.route("houseAd_index?slot=dialog", 200, R"([{"id":"3"}])");
    http.route("houseAd_image?id=3", 200, tinyPng(300, 300));
    client->ShowSpot("30000");   // not registered: nothing
    client->RegisterFullScreenAd("10000", "20000", "30000");
    client->StartSpot("30000");
    // Loading has begun but no reply is in, so this request is remembered and carried out when the
    // picture arrives.
    client->ShowSpot("30000");
    EXPECT_FALSE(client->shownSpot());
    http.answer();
    ASSERT_TRUE(client->shownSpot());
    // One entry in all: neither the call before registration nor the one made while loading was
    // reported as a showing.
    EXPECT_EQ(calls, std::vector<std::string>{"dialog_ad.show"});
    EXPECT_EQ(*client->closable(), "a dialog ad");
    EXPECT_TRUE(client->handleEscape());
    EXPECT_FALSE(client->shownSpot());
    // Loaded once, it shows again at once; without a server nothing would have loaded.
    client->StartSpot("30000");
    client->ShowSpot("30000");
    EXPECT_TRUE(client->shownSpot());
    // The second round used the ad already loaded, so the list was fetched once.
    EXPECT_EQ(http.askedFor("houseAd_index"), 1u);
}

TEST_F(HouseAdClientTest, WithoutAServerNothingLoadsOrShows) {
    // The HTTP source, the server root and the link opener are left unset; loading and showing
    // must cope with that and do nothing.
    HouseAdClient::Services s;
    s.loading.folder = folder.string();
    HouseAdClient offline(s);
    auto unit = offline.CreateInterstitial("unit-i");
    unit->LoadAd({});
    unit->Show();
    EXPECT_FALSE(unit->IsLoaded());
    EXPECT_FALSE(offline.closable());
    HeadlessBackend backend;
    // Opens a frame so that anything the client drew would be recorded in it.
    backend.beginFrame();
    offline.draw(backend);
    EXPECT_TRUE(backend.frameCalls().empty());
}
}  // namespace
