/*
 * Tests the Router without sockets: a target is parsed, given a client address and handed to
 * handle(), and the Reply is inspected. The fixture runs on each kind of store and gives the
 * router a clock that reads the member now, so tests pass days by adding to it. Transfer codes get
 * the closest look: their format, single use, expiry and the limit on wrong guesses.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "RequestTarget.h"
#include "Router.h"
#include "StoreFixture.h"

using nlohmann::json;

namespace {
const std::string kCommon = "?appid=hamster&osname=android&version=2.1";
const std::string kDate = "-8584372623195208192";

class RouterTest : public StoreTestBase {
protected:
    void SetUp() override {
        StoreTestBase::SetUp();
        // The base may leave store null, and the router below needs one to refer to.
        if (!store) return;
        RouterConfig config;
        // With no caching, a change made straight in the store shows in the next reply; several
        // tests read a list, change it and read it again.
        config.listCacheSeconds = 0;
        config.otherAppsUrl = "https://example.com/more";
        // The clock captures this and not a copy of the number, so a later change of now reaches
        // the router.
        router = std::make_unique<Router>(*store, config, [this] { return now; });
    }
    Reply get(const std::string& target, const std::string& from = "10.0.0.1") {
        auto r = RequestTarget::parse(target);
        EXPECT_TRUE(r) << target;
        // Over the network the server would supply the address; here the test picks it, which lets
        // it play several devices for the rate limit.
        r->clientAddress = from;
        return router->handle(*r);
    }
    // The name goes into the target as it is, so the caller must have percent-encoded it already.
    std::string addCode(const std::string& name = "Hamu") {
        Reply r = get("/dataTransfer_add" + kCommon + "&name=" + name + "&date_text=" + kDate + "&user_id=1a2b3");
        EXPECT_EQ(r.status, 200) << r.body;
        return json::parse(r.body).value("code", "");
    }
    // This is 15 January 2027, 08:00 UTC, which is why a code made now names 2027-01-29 as its
    // last day.
    int64_t now = 1'800'000'000;
    std::unique_ptr<Router> router;
};

TEST_P(RouterTest, TheNoticeListIsAnArrayInOrderAndEmptyWhenThereIsNothingToSay) {
    EXPECT_EQ(get("/" + kCommon).body, "[]");
    store->putNotice({"1", "Hello", "https://a", ""});
    store->putNotice({"", "Empty id", "", ""});
    json list = json::parse(get("/" + kCommon).body);
    ASSERT_EQ(list.size(), 2u);
    // Comparing parsed JSON makes the order of the keys irrelevant, while a missing or extra key
    // still fails.
    EXPECT_EQ(list[0], json({{"id", "1"}, {"text", "Hello"}, {"link_url", "https://a"}, {"image_url", ""}}));
    EXPECT_EQ(list[1]["id"], "");
}

TEST_P(RouterTest, TheAdTypeIsTheStoredObjectOrTheEmptyArray) {
    EXPECT_EQ(get("/adType_index" + kCommon).body, "[]");
    store->setAdType(R"({"dialogad_type":""})");
    EXPECT_EQ(get("/adType_index" + kCommon).body, R"({"dialogad_type":""})");
}

TEST_P(RouterTest, ACodeCarriesTheNameAndDateToAnotherDeviceOnce) {
    const std::string code = addCode("a+b%26%E3%81%82");
    ASSERT_EQ(code.size(), 11u);
    // This makes a second code just to look at the text shown to the user, so the first stays
    // unused for the redemption below.
    json added = json::parse(get("/dataTransfer_add" + kCommon + "&name=x&date_text=" + kDate + "&user_id=1a2b3").body);
    EXPECT_NE(added["text"].get<std::string>().find("Transfer code: "), std::string::npos);
    EXPECT_NE(added["text"].get<std::string>().find("機種変更コード: "), std::string::npos);
    EXPECT_NE(added["text"].get<std::string>().find("2027-01-29"), std::string::npos) << added["text"];   // 14 days on
    std::string typed = code;
    // Codes are typed by hand on the new device, so lower case must be accepted as well.
    for (char& c : typed) c = char(std::tolower(c));
    Reply r = get("/dataTransfer_get" + kCommon + "&code=" + typed, "10.0.0.9");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(json::parse(r.body), json({{"date_text", kDate}, {"name", "a b&\xe3\x81\x82"}}));
    // The original spelling fails too, because the lower-case try has used the code up.
    EXPECT_EQ(get("/dataTransfer_get" + kCommon + "&code=" + code).status, 404);
}

TEST_P(RouterTest, ACodeExpiresAfterItsLifetime) {
    const std::string code = addCode();
    // Moves the clock to exactly 14 days, 1209600 seconds, after the code was made; that moment
    // already counts as expired.
    now += 14 * 86400;
    Reply r = get("/dataTransfer_get" + kCommon + "&code=" + code);
    EXPECT_EQ(r.status, 404);
    EXPECT_NE(r.body.front(), '{');
}

TEST_P(RouterTest, WrongCodesAreRateLimitedPerAddress) {
    const std::string code = addCode();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(get("/dataTransfer_get" + kCommon + "&code=ZZZZZ-ZZZZZ").status, 404);
    EXPECT_EQ(get("/dataTransfer_get" + kCommon + "&code=" + code).status, 429);
    EXPECT_EQ(get("/dataTransfer_get" + kCommon + "&code=" + code, "10.0.0.2").status, 200);
    now += 901;
    EXPECT_EQ(get("/dataTransfer_get" + kCommon + "&code=ZZZZZ-ZZZZZ").status, 404);
}

TEST_P(RouterTest, BadTransferFieldsAreRefused) {
    const std::string ok = "&name=a&date_text=" + kDate + "&user_id=abcde";
    struct Case {
        std::string query;
        int status;
    };
    // Each refused case spoils one field of a good request. A missing user_id is an error while an
    // empty one is accepted, and so is an empty name, but date_text must hold a number. That
    // number must fit: one case is too long for 64 bits, and another fits but is still refused.
    // Names must be valid UTF-8 without a zero byte and not too long; SQL in a name is ordinary
    // text.
    for (const Case& c : {Case{"&name=a&date_text=" + kDate, 400}, Case{"&name=a&date_text=12x&user_id=abcde", 400},
                          Case{"&name=a&date_text=&user_id=abcde", 400},
                          Case{"&name=a&date_text=99999999999999999999&user_id=abcde", 400},
                          Case{"&name=a&date_text=-4611686018427387904&user_id=abcde", 400},
                          Case{"&name=a&date_text=" + kDate + "&user_id=ABCDE", 400},
                          Case{"&name=a&date_text=" + kDate + "&user_id=%27%3B--", 400},
                          Case{"&name=" + std::string(300, 'n') + "&date_text=" + kDate + "&user_id=abcde", 400},
                          Case{"&name=%ff%fe&date_text=" + kDate + "&user_id=abcde", 400},
                          Case{"&name=a%00b&date_text=" + kDate + "&user_id=abcde", 400},
                          Case{"&name=%27%3B%20DROP%20TABLE%20transfers%3B--&date_text=" + kDate + "&user_id=abcde", 200},
                          Case{ok, 200}, Case{"&name=&date_text=0&user_id=", 200}})
        EXPECT_EQ(get("/dataTransfer_add" + kCommon + c.query).status, c.status) << c.query;
}

TEST_P(RouterTest, OtherRoutes) {
    Reply r = get("/redirect_otherapps" + kCommon);
    EXPECT_EQ(r.status, 302);
    EXPECT_EQ(r.location, "https://example.com/more");
    EXPECT_EQ(get("/policy").contentType, "text/html; charset=utf-8");
    EXPECT_EQ(get("/nothing").status, 404);
    EXPECT_EQ(get("/houseAd_index?slot=banner").body, "[]");
    EXPECT_EQ(get("/houseAd_index?slot=popup").status, 400);
    int64_t id = store->addHouseAd({0, "banner", "https://ad", "image/png", "PNG"});
    json ads = json::parse(get("/houseAd_index?slot=banner").body);
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0]["link_url"], "https://ad");
    // The list gives the picture as an address relative to the root, so following it needs the
    // slash in front.
    Reply image = get("/" + ads[0]["image"].get<std::string>());
    EXPECT_EQ(image.body, "PNG");
    EXPECT_EQ(image.contentType, "image/png");
    // A well-formed id that does not exist is a 404, whereas text that is not wholly a number is a
    // 400.
    EXPECT_EQ(get("/houseAd_image?id=" + std::to_string(id + 1)).status, 404);
    EXPECT_EQ(get("/houseAd_image?id=1x").status, 400);
}

INSTANTIATE_TEST_SUITE_P(Stores, RouterTest, storeKinds(),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
}  // namespace
