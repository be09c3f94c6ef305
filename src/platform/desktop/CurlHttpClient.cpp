/*
 * Fetches web addresses through libcurl on the worker's thread. get() turns away other schemes,
 * and accepted requests cross over through HttpHandOver. There run() takes them, start() puts each
 * on the shared multi handle, and collect() moves them along and hands back replies matched by id.
 * When libcurl cannot be set up, every request fails with the reason instead.
 */
#include "platform/desktop/CurlHttpClient.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/desktop/CurlLibrary.h"

namespace {
// Held by unique_ptr because curl keeps raw pointers to it and to errorBuffer, which must not move
// when the vector grows.
struct Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    std::string url;
    std::string body;
    size_t cap = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// Returning anything but n makes curl end the transfer with a write error; tooLarge lets collect()
// name the real cause.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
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

// The longest the HTTP thread sleeps in curl between looks at its queue; a new request wakes it sooner.
constexpr int kLongestWaitMillis = 1000;

// The transfer thread: one multi handle, the transfers in flight on it.
class CurlTransfers {
public:
    CurlTransfers(HttpHandOver& handOver, const CurlLibrary& curl, CURLM* multi, const HttpLimits& limits)
        : handOver(handOver), curl(curl), multi(multi), limits(limits) {}

    void run() {
        // multi_wakeup may be called from another thread, and cuts short the multi_poll below.
        handOver.setWaker([this] { curl.multi_wakeup(this->multi); });
        std::vector<HttpHandOver::Request> taken;
        // With nothing in flight there is nothing for curl to wait on: sleep until asked.
        while (handOver.take(taken, transfers.empty())) {
            std::vector<HttpHandOver::Reply> refused;
            for (const HttpHandOver::Request& r : taken)
                if (!start(r)) refused.push_back({r.id, failure(r.url, "the HTTP client could not start the request")});
            taken.clear();
            handOver.reply(std::move(refused));
            // Runs before the poll, so that requests just added have begun and curl has something
            // to wait on.
            collect();
            if (!transfers.empty()) curl.multi_poll(multi, nullptr, 0, kLongestWaitMillis, nullptr);
        }
        // Taken back first: the waker uses this object and the multi handle, and both are about to
        // go.
        handOver.setWaker({});
        // Transfers still in flight are dropped without a reply; each easy handle leaves the multi
        // handle before that is cleaned up.
        for (auto& t : transfers) {
            curl.multi_remove_handle(multi, t->easy);
            curl.easy_cleanup(t->easy);
        }
        curl.multi_cleanup(multi);
    }

private:
    static HttpResponse failure(const std::string& url, const std::string& why) {
        HttpResponse r;
        r.url = url;
        r.error = why;
        return r;
    }

    // On false nothing stays behind: no easy handle, no entry in transfers, and run() sends the
    // failure.
    bool start(const HttpHandOver::Request& r) {
        CURL* easy = curl.easy_init();
        if (!easy) return false;
        auto t = std::make_unique<Transfer>();
        t->id = r.id;
        t->easy = easy;
        t->url = r.url;
        t->cap = limits.maxBodyBytes;
        // easy_setopt is variadic, so numbers must be passed as long or curl_off_t exactly. The
        // file size limit stops a reply that announces too great a length; onBody counts the bytes
        // of one that announces none.
        auto set = curl.easy_setopt;
        set(easy, CURLOPT_URL, r.url.c_str());
        set(easy, CURLOPT_HTTPGET, 1L);
        set(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        set(easy, CURLOPT_FOLLOWLOCATION, 0L);
        set(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        set(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        set(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
        set(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
        set(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBodyBytes));
        set(easy, CURLOPT_NOSIGNAL, 1L);
        set(easy, CURLOPT_WRITEFUNCTION, onBody);
        set(easy, CURLOPT_WRITEDATA, t.get());
        set(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
        if (curl.multi_add_handle(multi, easy) != CURLM_OK) {
            curl.easy_cleanup(easy);
            return false;
        }
        transfers.push_back(std::move(t));
        return true;
    }

    void collect() {
        int running = 0;
        curl.multi_perform(multi, &running);
        int left = 0;
        std::vector<HttpHandOver::Reply> done;
        while (CURLMsg* msg = curl.multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Copied out now, because msg is no longer valid after multi_remove_handle.
            CURL* easy = msg->easy_handle;
            const CURLcode result = msg->data.result;
            auto it = std::find_if(transfers.begin(), transfers.end(), [easy](const auto& t) { return t->easy == easy; });
            if (it == transfers.end()) continue;
            Transfer& t = **it;
            HttpResponse r;
            r.url = t.url;
            // CURLE_OK means a whole reply came, whatever its status: a 404 gets status 404 and an
            // empty error, and ok() is false.
            if (result == CURLE_OK) {
                long code = 0;
                curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
                r.status = int(code);
                r.body = std::move(t.body);
            } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                r.error = "reply larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
            } else {
                // The buffer stays empty when curl has no detail to give; the general text for the
                // code then stands in.
                r.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl.easy_strerror(result));
            }
            done.push_back({t.id, std::move(r)});
            // The Transfer goes last, since the easy handle points into it until cleaned up.
            curl.multi_remove_handle(multi, easy);
            curl.easy_cleanup(easy);
            transfers.erase(it);
        }
        handOver.reply(std::move(done));
    }

    HttpHandOver& handOver;
    const CurlLibrary& curl;
    CURLM* multi;
    HttpLimits limits;
    std::vector<std::unique_ptr<Transfer>> transfers;
};

void runCurl(HttpHandOver& handOver, const std::string& library, const HttpLimits& limits) {
    std::string why;
    const CurlLibrary* lib = CurlLibrary::load(library, why);
    CURLM* multi = lib ? lib->multi_init() : nullptr;
    if (!multi) {
        // When the load itself failed, why already holds its reason.
        if (lib) why = "the HTTP client could not be set up";
        return handOver.failEverything(why, "no HTTP: " + why);
    }
    CurlTransfers(handOver, *lib, multi, limits).run();
}
}  // namespace

std::string CurlHttpClient::defaultLibrary() { return CurlLibrary::kSoname; }

// Captured by value, since the worker runs this after the constructor's arguments are gone.
CurlHttpClient::CurlHttpClient(Limits limits, std::string library)
    : worker([limits, library = std::move(library)](HttpHandOver& h) { runCurl(h, library, limits); }) {}

void CurlHttpClient::get(const std::string& url, Callback done) {
    if (!webAddress(url)) return worker.refuse(url, std::move(done), "only http and https addresses are fetched: " + url);
    worker.get(url, std::move(done));
}
