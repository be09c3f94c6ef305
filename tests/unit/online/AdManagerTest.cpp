/*
 * Checks how the ad configuration fetched at launch decides which ad units exist and whether
 * dialog ads show, and how interstitial calls are counted, delayed and reset. The fixture tests
 * set up the HTTP reply before launch(), which sends the request, then move the app on with run()
 * and settle() and count entries in its record. A table of replies feeds one parameterised test.
 * The others answer with "[]", which makes both units with default settings, or hold the reply
 * back.
 */
#include "online/AdTypeData.h"
#include "online/AdmobBanner.h"
#include "online/AdmobInterstitial.h"
#include "unit/online/AdsFixture.h"

namespace {
class AdManagerTest : public AdsFixture {};

struct AdTypeCase {
    const char* name;
    int status;
    const char* body;
    // Error text of the request, looked for in the log unless it is empty.
    const char* error;
    bool units;            // both units made
    const char* dialogad;  // the switch in force
    // Compared just in rows where units is true, since the Init lines are not checked otherwise.
    const char* instType;
};

// The rows fall into three groups. A failed request, a 500, exactly "[]" or a page of HTML keeps
// the defaults and still makes both units. A readable object overrides the fields it gives, so a
// missing or null switch stays "imobile". A non-empty array, "[ ]", a broken object or a number in
// place of text makes no unit. The 500 row has a body with an empty switch yet expects "imobile",
// so the body of an error reply must not be applied.
const AdTypeCase kAdTypeCases[] = {
    {"failed_request", 0, "", "couldn't connect to server", true, "imobile", "admob"},
    {"server_error", 500, R"({"dialogad_type":""})", "", true, "imobile", "admob"},
    {"empty_list", 200, "[]", "", true, "imobile", "admob"},
    {"not_json", 200, "<html>busy</html>", "", true, "imobile", "admob"},
    {"dialog_ads_off", 200, R"({"banner_type":"admob","dialogad_type":""})", "", true, "", "admob"},
    {"switch_missing", 200, R"({"inst_type":"other"})", "", true, "imobile", "other"},
    {"switch_null", 200, R"( {"dialogad_type":null,"extra":[1,2]} )", "", true, "imobile", "admob"},
    {"other_networks", 200, R"({"banner_type":"nend","inst_type":"maio","dialogad_type":"x"})", "", true, "x", "maio"},
    {"non_empty_array", 200, R"([{"dialogad_type":""}])", "", false, "imobile", "admob"},
    {"spaced_empty_array", 200, "[ ]", "", false, "imobile", "admob"},
    {"broken_object", 200, "{ dialogad_type: }", "", false, "imobile", "admob"},
    {"number_for_text", 200, R"({"dialogad_type":0})", "", false, "imobile", "admob"},
};

class AdTypeReplyTest : public AdsFixture, public ::testing::WithParamInterface<AdTypeCase> {};

TEST_P(AdTypeReplyTest, DecidesTheUnitsAndTheDialogAdSwitch) {
    const AdTypeCase& c = GetParam();
    http.route("adType_index", c.status, c.body, c.error);
    launch();
    EXPECT_EQ(http.askedFor("adType_index?appid=hamster&osname=android&version=2.1"), 1u);
    EXPECT_TRUE(logged("CheckAdTypeData"));
    EXPECT_EQ(ads().adTypeData.dialogad_type, c.dialogad);
    EXPECT_EQ(count("banner.create"), c.units ? 1u : 0u);
    EXPECT_EQ(count("interstitial.load"), c.units ? 1u : 0u);
    EXPECT_EQ(bool(ads().admobInst), c.units);
    if (c.units) {
        // Both lines carry inst_type: the other_networks row has banner_type "nend", yet expects
        // "InitBanner:maio".
        EXPECT_TRUE(logged(std::string("InitBanner:") + c.instType));
        EXPECT_TRUE(logged(std::string("InitInst:") + c.instType));
        EXPECT_EQ(count("banner.loaded"), 1u);
    }
    if (c.error[0]) EXPECT_TRUE(logged(c.error));
    // Dialog ads follow the switch whether or not the units were made.
    ads().ShowDilaogAd(100);
    settle();
    EXPECT_EQ(count("dialog_ad.show"), std::string(c.dialogad).empty() ? 0u : 1u);
}

// The row's name becomes part of the test's name, so it must be unique and use just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Replies, AdTypeReplyTest, ::testing::ValuesIn(kAdTypeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With a count of 3 and a delay of 2 s, the third call raises the cover at once and the ad follows
// about 2 s later.
TEST_F(AdManagerTest, ShowInstShowsOnEveryPerCountthCallAndCountsOverlappingCalls) {
    http.route("adType_index", 200, "[]");
    launch();
    AdManager& m = ads();
    ASSERT_TRUE(m.admobInst);
    ASSERT_TRUE(m.admobInst->interstitial->IsLoaded());
    m.ShowInst(3, 2.0f);
    m.ShowInst(3, 2.0f);
    EXPECT_EQ(count("overlay"), 0u);
    m.ShowInst(3, 2.0f);
    EXPECT_EQ(count("overlay"), 1u);
    run("wait 1");
    // A call while the show is pending finds the count at 3 and schedules a show of its own.
    m.ShowInst(3, 2.0f);
    // The count goes back to 0 when the delayed show runs, not when it is scheduled, so this call
    // takes it from 3 to 4.
    EXPECT_EQ(m.interstitialShowCount, 4);
    EXPECT_EQ(count("overlay"), 2u);
    run("wait 1");
    // Two waits of 1 s only just reach the delay; the extra 0.2 s carries the run past it.
    EXPECT_EQ(count("interstitial.show"), 0u);
    run("wait 0.2");
    EXPECT_EQ(count("interstitial.show"), 1u);
    EXPECT_TRUE(logged("ShowInst:admob"));
    EXPECT_EQ(m.interstitialShowCount, 0);
    // The second attempt finds the interstitial on the screen, not loaded: it shows nothing more.
    run("wait 1.2");
    EXPECT_EQ(count("interstitial.show"), 1u);
    EXPECT_EQ(m.interstitialShowCount, 0);
    run("ad close");
    settle();
    // One load came at launch, the second after the ad was closed, so an interstitial is ready for
    // the next round.
    EXPECT_EQ(count("interstitial.load"), 2u);
    m.ShowInst(3, 2.0f);
    m.ShowInst(3, 2.0f);
    EXPECT_EQ(count("overlay"), 2u);
    m.ShowInst(3, 2.0f);
    EXPECT_EQ(count("overlay"), 3u);
    run("wait 2.2");
    EXPECT_EQ(count("interstitial.show"), 2u);
}

// Quotes, backslashes and newlines must be escaped while Japanese text stays as it is, and an
// empty switch must read back empty, not as the default.
TEST(AdTypeDataTest, ItsLogLineKeepsTheRecordsOrderAndReadsBackTheSame) {
    AdTypeData d;
    d.inst_type = "ma\"io\\";
    d.dialogad_type = "";
    d.nativead_type = "広告\n";
    EXPECT_EQ(d.ToJson(), R"({"banner_type":"admob","inst_type":"ma\"io\\","videoad_type":"applovin",)"
                          R"("nativead_type":"広告\n","dialogad_type":""})");
    auto back = AdTypeData::FromJson(d.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->inst_type, d.inst_type);
    EXPECT_EQ(back->nativead_type, d.nativead_type);
    EXPECT_EQ(back->dialogad_type, "");
}

// Holding the reply leaves admobInst null. The delayed step must cope with that and still reset
// the count.
TEST_F(AdManagerTest, ShowInstBeforeTheConfigurationShowsOnlyTheCover) {
    http.hold("adType_index");
    launch();
    AdManager& m = ads();
    ASSERT_FALSE(m.admobInst);
    m.ShowInst(1, 0.0f);
    EXPECT_EQ(count("overlay"), 1u);
    run("wait 0.2");
    EXPECT_EQ(m.interstitialShowCount, 0);
    EXPECT_EQ(count("interstitial.show"), 0u);
}

TEST_F(AdManagerTest, ShowDilaogAdFollowsItsChance) {
    http.route("adType_index", 200, "[]");
    launch();
    ads().ShowDilaogAd(0);
    settle();
    EXPECT_EQ(count("dialog_ad.show"), 0u);
    // A refused chance does not even register a spot.
    EXPECT_TRUE(driver->ads().spots().empty());
    ads().ShowDilaogAd(100);
    settle();
    EXPECT_EQ(count("dialog_ad.show"), 1u);
    ASSERT_EQ(driver->ads().spots().size(), 1u);
    const auto& [spot, state] = *driver->ads().spots().begin();
    EXPECT_EQ(spot, "30000");
    EXPECT_EQ(state.partnerId, "10000");
    EXPECT_EQ(state.mediaId, "20000");
}

TEST_F(AdManagerTest, DevelopmentBuildsUseTheSampleUnits) {
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "development build" : "release build");
        http.route("adType_index", 200, "[]");
        launch(dev);
        const std::string banner = dev ? AdmobBanner::DEVELOPMENT_AD_ID : "ca-app-pub-0000000000000000/0000000001";
        const std::string inst = dev ? AdmobInterstitial::DEVELOPMENT_AD_ID : "ca-app-pub-0000000000000000/0000000002";
        EXPECT_EQ(count("banner.create " + banner), 1u);
        EXPECT_EQ(count("interstitial.load " + inst), 1u);
        // No test device while DEBUG_MODE is off; the interstitial asks for video of the partner.
        const HouseAdInterstitial* unit = driver->ads().interstitials().front();
        EXPECT_TRUE(unit->request().testDevices.empty());
        ASSERT_EQ(unit->request().mediationExtras.size(), 1u);
        EXPECT_EQ(unit->request().mediationExtras[0].values.at("interstitialType"), "interstitialTypeVideo");
        EXPECT_TRUE(driver->ads().banners().front()->request().testDevices.empty());
        // The loop launches twice in one test, so the first driver and its folder must go before
        // the second launch.
        driver.reset();
        std::filesystem::remove_all(dir);
    }
}
}  // namespace
