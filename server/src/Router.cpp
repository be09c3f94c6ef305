/*
 * Answers a Request with a Reply. handle() gives static paths to web, then lets the CORS policy
 * refuse or answer, and only then calls route(), which bounds the query, picks a route by exact
 * path and turns exceptions into a 503. transferAdd and transferGet are two halves of one
 * exchange: both hash the normalised code, so that what one stores the other can find. The notice
 * and ad-type bodies are cached per thread, so a change in the store may take up to
 * listCacheSeconds to show.
 */
#include "Router.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <ctime>

#include "TransferCode.h"

using nlohmann::json;

namespace {
int64_t systemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Seconds are cut, not rounded: 12:00:59 reads 12:00, so the time shown is not later than the real
// one.
std::string utcText(int64_t seconds) {
    std::time_t t = std::time_t(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

// One cached reply per thread: the list is read from the store at most once a period per thread,
// and no lock is shared between the threads that serve it.
struct CachedBody {
    std::string body;
    std::chrono::steady_clock::time_point at;
    bool valid = false;
};

template <class Make>
const std::string& cached(CachedBody& cache, double seconds, Make make) {
    auto now = std::chrono::steady_clock::now();
    // The steady clock keeps changes of the system time from stretching or ending a period. With
    // seconds at 0 the body is made anew on each call.
    if (!cache.valid || std::chrono::duration<double>(now - cache.at).count() >= seconds) {
        // If make() throws, the entry keeps its old time and the next call tries again.
        cache.body = make();
        cache.at = now;
        cache.valid = true;
    }
    return cache.body;
}

// Null when the key is absent, an empty string when it came without a value. The pointer lives
// only as long as the request.
const std::string* field(const Request& r, const char* key) {
    auto it = r.query.find(key);
    return it == r.query.end() ? nullptr : &it->second;
}
}  // namespace

// cors and web read the member config, as c has been moved from by then, so config must be
// declared before them in the class. An empty now selects the system clock.
Router::Router(NoticeStore& s, RouterConfig c, std::function<int64_t()> now)
    : store(s), config(std::move(c)), clock(now ? std::move(now) : std::function<int64_t()>(systemNow)),
      cors(config.allowedOrigins), web(config.web ? std::make_unique<StaticFiles>(*config.web) : nullptr) {}

Router::~Router() = default;

Reply Router::error(int status, const std::string& text) {
    Reply r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = text + "\n";
    return r;
}

Reply Router::handle(const Request& request) {
    // Static files are settled before the CORS policy, so an origin verdict does not apply to
    // them.
    if (web && web->owns(request.path))
        return request.method == Method::Options ? options() : web->serve(request);
    // The routes change data on GET, so a page from an origin not allowed is refused outright
    // rather than only kept from reading the reply.
    const CorsPolicy::Verdict verdict = cors.judge(request);
    if (verdict == CorsPolicy::Verdict::Denied) return error(403, "origin not allowed");
    if (cors.preflight(request)) return cors.preflightReply(request);
    Reply r = request.method == Method::Options ? options() : route(request);
    if (verdict == CorsPolicy::Verdict::Allowed) cors.allow(request, r);
    // A shared cache must not hand one origin's reply to another.
    if (cors.any()) r.vary = "Origin";
    return r;
}

Reply Router::options() {
    Reply r;
    r.status = 204;
    r.headers.emplace_back("Allow", "GET, HEAD, OPTIONS");
    return r;
}

Reply Router::route(const Request& request) {
    // Done before any route runs, so the routes can rely on these bounds for whatever they read.
    for (const auto& [key, value] : request.query)
        if (key.size() > 64 || value.size() > kMaxQueryValue) return error(400, "query value too long");
    // Also covers dump(), which throws when a stored text is not valid UTF-8.
    try {
        const std::string& p = request.path;
        if (p == "/") return notices();
        if (p == "/adType_index") return adType();
        if (p == "/dataTransfer_add") return transferAdd(request);
        if (p == "/dataTransfer_get") return transferGet(request);
        if (p == "/redirect_otherapps") return redirect();
        if (p == "/policy") return policy();
        if (p == "/houseAd_index") return houseAdIndex(request);
        if (p == "/houseAd_image") return houseAdImage(request);
        return error(404, "not found");
    } catch (const std::exception&) {
        // A store failure: the reply says nothing of the store; the caller logs the status.
        return error(503, "service unavailable");
    }
}

Reply Router::notices() {
    thread_local CachedBody cache;
    thread_local NoticeStore* owner = nullptr;
    // The cache belongs to the thread, not to this Router, so a Router with another store must not
    // reuse what the last one left.
    if (owner != &store) cache.valid = false, owner = &store;
    Reply r;
    r.body = cached(cache, config.listCacheSeconds, [&] {
        json list = json::array();
        for (const Notice& n : store.notices())
            list.push_back({{"id", n.id}, {"text", n.text}, {"link_url", n.linkUrl}, {"image_url", n.imageUrl}});
        return list.dump();
    });
    return r;
}

Reply Router::adType() {
    thread_local CachedBody cache;
    thread_local NoticeStore* owner = nullptr;
    if (owner != &store) cache.valid = false, owner = &store;
    Reply r;
    r.body = cached(cache, config.listCacheSeconds, [&] { return store.adType().value_or("[]"); });
    return r;
}

// Strict check, needed because transferGet puts the name through dump(), which throws on bad
// UTF-8, and by then the code would be spent.
bool Router::isUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // n is the number of continuation bytes, from the lead byte's top bits: 0xe3 >> 4 is 14,
        // so two follow. A continuation byte in lead position gives -1.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // 0xc0 and 0xc1 could only start overlong forms of ASCII.
        if (n < 0 || (n == 1 && c < 0xc2)) return false;
        if (n > 0 && i + size_t(n) >= s.size()) return false;
        uint32_t cp = n == 0 ? c : n == 1 ? (c & 0x1f) : n == 2 ? (c & 0x0f) : (c & 0x07);
        for (int k = 1; k <= n; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((d >> 6) != 2) return false;
            // Each byte adds six bits: e3 81 82 goes 0x3, 0xc1, 0x3042.
            cp = (cp << 6) | (d & 0x3f);
        }
        // Refuses overlong forms, surrogates and values past the last code point: e0 80 af decodes
        // to 0x2f, below 0x800.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10ffff)) || (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += size_t(n) + 1;
    }
    return true;
}

// Accepts the decimal text of a signed 64-bit value whose low 62 bits count 100 ns ticks and whose
// top two bits tell how to read them. Twenty characters are enough for the longest such value,
// sign included.
bool Router::isDateText(const std::string& text) {
    if (text.empty() || text.size() > 20) return false;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text[0] == '+') return false;
    constexpr int64_t kLastTick = 3155378975999999999;   // 9999-12-31T23:59:59.9999999
    constexpr int64_t kDay = 864000000000;
    const uint64_t bits = static_cast<uint64_t>(value);
    int64_t ticks = int64_t(bits & ((uint64_t(1) << 62) - 1));
    if (bits >> 63) {
        // Both top bits set is no valid form; small negative numbers such as "-1" end here.
        if (bits & (uint64_t(1) << 62)) return false;
        // The top day of the 62-bit range stands for negative ticks: 2^62 - 1 becomes -1, an
        // instant just before the first tick, which the range below admits.
        if (ticks > (int64_t(1) << 62) - kDay) ticks -= int64_t(1) << 62;
        // The stored instant is UTC; the device adds its local offset, at most a day either way.
        return ticks >= -kDay && ticks <= kLastTick + kDay;
    }
    return ticks <= kLastTick;
}

Reply Router::transferAdd(const Request& request) {
    const std::string* name = field(request, "name");
    const std::string* date = field(request, "date_text");
    const std::string* user = field(request, "user_id");
    if (!name || !date || !user) return error(400, "name, date_text and user_id are required");
    // isUtf8 accepts a zero byte, so it is refused separately: a name read back through c_str()
    // would end there.
    if (name->size() > kMaxName || !isUtf8(*name) || name->find('\0') != std::string::npos) return error(400, "bad name");
    if (!isDateText(*date)) return error(400, "bad date_text");
    if (user->size() > kMaxUserId || user->find_first_not_of("0123456789abcdef") != std::string::npos)
        return error(400, "bad user_id");
    const int64_t now = clock();
    const int64_t expires = now + config.codeLifetimeSeconds;
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto code = TransferCode::generate();
        if (!code) return error(503, "no random source");
        // The hash is taken of the normalised form, as in transferGet, or a code typed in another
        // accepted form would not match. The store is given only the hash.
        auto canonical = TransferCode::normalise(*code);
        if (!store.addTransfer(TransferCode::hash(*canonical), TransferRecord{*name, *date}, *user, now, expires))
            continue;   // a collision with a stored code: draw again
        const std::string until = utcText(expires);
        json reply = {
            {"title", "機種変更コード / Transfer code"},
            {"text", "機種変更コード: " + *code + "\n有効期限: " + until + " (UTC)\n新しい端末でこのコードを入力してください。\n\n" +
                         "Transfer code: " + *code + "\nValid until: " + until + " UTC\nEnter this code on your new device."},
            {"code", *code}};
        Reply r;
        r.body = reply.dump();
        return r;
    }
    return error(503, "could not make a code");
}

Reply Router::transferGet(const Request& request) {
    const int64_t now = clock();
    const std::string& address = request.clientAddress;
    // Tested before the code is looked at, so a blocked address cannot redeem even a right one.
    // Refused calls add no failure, so the block ends as old failures leave the window.
    if (store.failuresSince(address, now - config.failureWindowSeconds) >= config.maxFailures)
        return error(429, "too many wrong codes; try again later");
    const std::string* typed = field(request, "code");
    // A missing or malformed code skips the store and counts as a failure like a wrong one.
    auto canonical = typed ? TransferCode::normalise(*typed) : std::nullopt;
    auto record = canonical ? store.redeemTransfer(TransferCode::hash(*canonical), now) : std::nullopt;
    if (!record) {
        store.addFailure(address, now);
        return error(404, "unknown, used or expired code");
    }
    // The code is already marked used, so a client that loses this reply cannot ask again with it.
    Reply r;
    r.body = json{{"date_text", record->dateText}, {"name", record->name}}.dump();
    return r;
}

Reply Router::houseAdIndex(const Request& request) {
    const std::string* slot = field(request, "slot");
    if (!slot || (*slot != "banner" && *slot != "interstitial" && *slot != "dialog")) return error(400, "bad slot");
    json list = json::array();
    // The image link is relative: from /houseAd_index it resolves to /houseAd_image, whatever the
    // host.
    for (const HouseAd& ad : store.houseAds(*slot))
        list.push_back({{"id", std::to_string(ad.id)}, {"image", "houseAd_image?id=" + std::to_string(ad.id)},
                        {"link_url", ad.linkUrl}});
    Reply r;
    r.body = list.dump();
    return r;
}

Reply Router::houseAdImage(const Request& request) {
    const std::string* id = field(request, "id");
    int64_t value = 0;
    // The number must fill the whole text, so "12x" is refused. One too large for int64_t passes
    // with value still 0; PgStore's ids start at 1, so there it ends in the 404.
    if (!id || id->empty() || std::from_chars(id->data(), id->data() + id->size(), value).ptr != id->data() + id->size())
        return error(400, "bad id");
    auto ad = store.houseAd(value);
    if (!ad) return error(404, "not found");
    Reply r;
    r.contentType = ad->contentType;
    r.body = std::move(ad->image);
    // A day of caching fits since NoticeStore has no call that changes an ad's picture under its
    // id.
    r.cacheControl = "public, max-age=86400";
    return r;
}

// Keeps the default no-store, so a changed otherAppsUrl is not hidden by an old cached redirect.
Reply Router::redirect() const {
    Reply r;
    r.status = 302;
    r.contentType = "text/plain; charset=utf-8";
    r.location = config.otherAppsUrl;
    r.body = "see " + config.otherAppsUrl + "\n";
    return r;
}

// The page is the same for each request, so caches may keep it for an hour.
Reply Router::policy() {
    Reply r;
    r.contentType = "text/html; charset=utf-8";
    r.cacheControl = "public, max-age=3600";
    r.body = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Hamster - privacy policy</title></head>
<body style="font-family: sans-serif; max-width: 40em; margin: 2em auto; line-height: 1.5">
<h1>Privacy policy</h1>
<p>The game keeps your pet's state on your device. It sends this server nothing about you except
when you ask for a transfer code: then it sends your pet's name, its birth date and a short random
id of your install, which are kept until the code is used or expires.</p>
<p>The server logs, for each request, the time, your address, the page asked for and the answer,
never a transfer code or a name. Logs are kept for operating the service only.</p>
<h1 lang="ja">プライバシーポリシー</h1>
<p lang="ja">ゲームはペットの状態を端末の中に保存します。機種変更コードを発行するときだけ、ペットの名前・誕生日・
端末ごとの短いランダムなIDをこのサーバーに送ります。これらはコードが使われるか期限が切れるまで保存されます。</p>
</body></html>
)";
    return r;
}
