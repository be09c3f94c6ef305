/*
 * Checks the contract of NoticeStore against each kind of store that storeKinds() names, so that
 * the backends stay interchangeable. The fixture base supplies the opened store, and the tests
 * cover notices, the ad type, transfers, failure counts and house ads. Times are plain numbers
 * passed in by the caller, so expiry and windows are tested without a clock or any waiting.
 */
#include "StoreFixture.h"

#include <atomic>
#include <thread>
#include <vector>

class NoticeStoreTest : public StoreTestBase {};

// Putting an existing id again replaces the fields but keeps its place: after b, a, b the list is
// still b, a. Removing reports whether there was something to remove, so the second call gives
// false.
TEST_P(NoticeStoreTest, NoticesKeepTheirOrderAndAreReplacedAndWithdrawnById) {
    store->putNotice({"b", "second", "https://b", ""});
    store->putNotice({"a", "first", "https://a", "https://img"});
    store->putNotice({"b", "second, edited", "https://b2", ""});
    auto list = store->notices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "b");
    EXPECT_EQ(list[0].text, "second, edited");
    EXPECT_EQ(list[0].linkUrl, "https://b2");
    EXPECT_EQ(list[1].imageUrl, "https://img");
    EXPECT_TRUE(store->removeNotice("b"));
    EXPECT_FALSE(store->removeNotice("b"));
    EXPECT_EQ(store->notices().size(), 1u);
}

TEST_P(NoticeStoreTest, SqlMetacharactersAreStoredAsText) {
    // Holds a closing quote, a comment mark, a backslash, both LIKE wildcards and a UTF-8 letter,
    // so a value pasted into SQL text anywhere would break the statement or come back changed.
    const std::string evil = "'; DROP TABLE notices; -- \" \\ % _ \xe3\x81\x82";
    store->putNotice({evil, evil, evil, evil});
    store->setAdType("{\"banner_type\":\"" + std::string("'); DELETE FROM config; --") + "\"}");
    ASSERT_TRUE(store->addTransfer(evil, {evil, "-1"}, "abcde", 100, 200));
    ASSERT_EQ(store->notices().size(), 1u);
    EXPECT_EQ(store->notices()[0].text, evil);
    EXPECT_NE(store->adType()->find("DELETE FROM config"), std::string::npos);
    auto r = store->redeemTransfer(evil, 150);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, evil);
    store->addFailure(evil, 150);
    EXPECT_EQ(store->failuresSince(evil, 0), 1);
}

// Eight threads make 25 adds each. The 24 with their own hash must all succeed, and of the eight
// adds of \"shared\" one succeeds, which leaves 7 refused.
TEST_P(NoticeStoreTest, TransfersAddedTogetherFromManyThreadsAreEachStoredOnce) {
    constexpr int kThreads = 8, kEach = 25;
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Every thread also repeats one hash that all of them use: exactly one may win it.
                const std::string hash = i == 0 ? "shared" : "h" + std::to_string(t) + "-" + std::to_string(i);
                if (!store->addTransfer(hash, {"n" + hash, "-1"}, "abcde", 100, 200)) ++refused;
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), kThreads - 1);
    for (int t = 0; t < kThreads; ++t)
        for (int i = 1; i < kEach; ++i) {
            const std::string hash = "h" + std::to_string(t) + "-" + std::to_string(i);
            // Redeeming each hash with its own name proves that the row was stored and not mixed
            // up with that of another thread.
            auto r = store->redeemTransfer(hash, 150);
            ASSERT_TRUE(r) << hash;
            EXPECT_EQ(r->name, "n" + hash);
        }
    EXPECT_TRUE(store->redeemTransfer("shared", 150));
}

TEST_P(NoticeStoreTest, AdTypeIsAbsentUntilSet) {
    EXPECT_FALSE(store->adType());
    store->setAdType("{\"dialogad_type\":\"\"}");
    store->setAdType("{\"dialogad_type\":\"x\"}");
    EXPECT_EQ(store->adType(), "{\"dialogad_type\":\"x\"}");
}

// A refused add leaves the first entry untouched, so h1 still yields Hamu. The expiry time itself
// is already too late: h2 expires at 2000 and cannot be redeemed at 2000.
TEST_P(NoticeStoreTest, ATransferIsRedeemedOnceAndNotAfterItExpires) {
    ASSERT_TRUE(store->addTransfer("h1", {"Hamu", "-8584"}, "abcde", 1000, 2000));
    EXPECT_FALSE(store->addTransfer("h1", {"Other", "-1"}, "fffff", 1000, 2000));
    ASSERT_TRUE(store->addTransfer("h2", {"Late", "-1"}, "abcde", 1000, 2000));
    EXPECT_FALSE(store->redeemTransfer("nope", 1500));
    auto r = store->redeemTransfer("h1", 1500);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->name, "Hamu");
    EXPECT_EQ(r->dateText, "-8584");
    EXPECT_FALSE(store->redeemTransfer("h1", 1501));
    EXPECT_FALSE(store->redeemTransfer("h2", 2000));
}

// The start of the window is included: failures at 100, 101 and 102 count as 3 since 100 and as 1
// since 102. An address without failures counts 0.
TEST_P(NoticeStoreTest, FailuresAreCountedPerAddressWithinTheWindow) {
    for (int i = 0; i < 3; ++i) store->addFailure("10.0.0.1", 100 + i);
    store->addFailure("10.0.0.2", 101);
    EXPECT_EQ(store->failuresSince("10.0.0.1", 100), 3);
    EXPECT_EQ(store->failuresSince("10.0.0.1", 102), 1);
    EXPECT_EQ(store->failuresSince("10.0.0.3", 0), 0);
}

TEST_P(NoticeStoreTest, HouseAdsKeepTheirPictureBytes) {
    static const char bytes[] = "\x89PNG\r\n\x1a\n\0\0binary";
    // The length is given because the bytes contain zeros, at which a plain C string would end;
    // the 1 taken off is the literal's own terminator.
    const std::string png(bytes, sizeof bytes - 1);
    int64_t id = store->addHouseAd({0, "banner", "https://ad", "image/png", png});
    EXPECT_GT(id, 0);
    auto list = store->houseAds("banner");
    ASSERT_EQ(list.size(), 1u);
    // The list leaves the picture bytes out; houseAd(id) is the call that brings them.
    EXPECT_TRUE(list[0].image.empty());
    EXPECT_TRUE(store->houseAds("dialog").empty());
    auto ad = store->houseAd(id);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->image, png);
    EXPECT_EQ(ad->contentType, "image/png");
}

INSTANTIATE_TEST_SUITE_P(Stores, NoticeStoreTest, storeKinds(),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
