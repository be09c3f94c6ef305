#include "platform/desktop/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    Callback done;
    std::string url;
    std::string body;
    size_t cap = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {
CURLM* asMulti(void* m) { return static_cast<CURLM*>(m); }

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<CurlHttpClient::Transfer*>(user);
    const size_t n = size * count;
    // A reply that grows past the cap ends the transfer here (an endless one would never end).
    if (t->body.size() + n > t->cap) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

bool webAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }
}  // namespace

CurlHttpClient::CurlHttpClient(Limits l) : limits(l) {
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
    for (auto& t : transfers) {
        curl_multi_remove_handle(asMulti(multi), t->easy);
        curl_easy_cleanup(t->easy);
    }
    if (multi) curl_multi_cleanup(asMulti(multi));
}

void CurlHttpClient::failLater(const std::string& url, Callback done, const std::string& why) {
    HttpResponse r;
    r.url = url;
    r.error = why;
    finished.push_back({std::move(done), std::move(r)});
}

void CurlHttpClient::get(const std::string& url, Callback done) {
    // Failures found here are reported from the next poll, like every other, so that a caller is
    // never called back from inside its own request.
    if (!webAddress(url)) return failLater(url, std::move(done), "only http and https addresses are fetched: " + url);
    CURL* easy = multi ? curl_easy_init() : nullptr;
    if (!easy) return failLater(url, std::move(done), "the HTTP client could not be set up");
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->done = std::move(done);
    t->url = url;
    t->cap = limits.maxBodyBytes;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(asMulti(multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return failLater(url, std::move(t->done), "the HTTP client could not start the request");
    }
    transfers.push_back(std::move(t));
}

void CurlHttpClient::collectCompleted() {
    int running = 0;
    curl_multi_perform(asMulti(multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(asMulti(multi), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        auto it = std::find_if(transfers.begin(), transfers.end(), [easy](const auto& t) { return t->easy == easy; });
        if (it == transfers.end()) continue;
        Transfer& t = **it;
        HttpResponse r;
        r.url = t.url;
        if (result == CURLE_OK) {
            long code = 0;
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            r.status = int(code);
            r.body = std::move(t.body);
        } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r.error = "reply larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
        } else {
            r.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(result));
        }
        finished.push_back({std::move(t.done), std::move(r)});
        curl_multi_remove_handle(asMulti(multi), easy);
        curl_easy_cleanup(easy);
        transfers.erase(it);
    }
}

void CurlHttpClient::deliver() {
    // A callback may start another request; it goes into the next round.
    std::vector<Finished> now;
    now.swap(finished);
    for (Finished& f : now)
        if (f.done) f.done(f.response);
}

void CurlHttpClient::poll() {
    if (!transfers.empty()) collectCompleted();
    deliver();
}

void CurlHttpClient::settle(std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + bound;
    while (!transfers.empty()) {
        collectCompleted();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (transfers.empty() || left.count() <= 0) break;
        curl_multi_poll(asMulti(multi), nullptr, 0, int(std::min<long long>(left.count(), 50)), nullptr);
    }
    deliver();
}
