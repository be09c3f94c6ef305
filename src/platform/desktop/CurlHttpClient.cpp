#include "platform/desktop/CurlHttpClient.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "engine/Debug.h"
#include "platform/desktop/CurlLibrary.h"

struct CurlHttpClient::Transfer {
    uint64_t id = 0;
    CURL* easy = nullptr;
    std::string url;
    std::string body;
    size_t cap = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

struct CurlHttpClient::Shared {
    struct Request {
        uint64_t id;
        std::string url;
    };
    struct Reply {
        uint64_t id;
        HttpResponse response;
    };

    Limits limits;
    std::string library;
    std::mutex mutex;
    std::condition_variable work;      // a request came, or the end
    std::condition_variable replied;   // a reply is ready
    std::vector<Request> queued;
    std::vector<Reply> replies;
    bool stopping = false;
    std::string loadError;               // why libcurl could not be had, for the caller's thread to log
    const CurlLibrary* curl = nullptr;   // set by the HTTP thread once loaded
    CURLM* multi = nullptr;              // to wake the HTTP thread from its wait, under mutex

    void run();
    void wake();

private:
    void failAll(const std::string& why);
    bool start(const Request& r, std::vector<std::unique_ptr<Transfer>>& transfers);
    void collect(std::vector<std::unique_ptr<Transfer>>& transfers);
};

namespace {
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

// The longest the HTTP thread sleeps in curl between looks at its queue; a new request wakes it sooner.
constexpr int kLongestWaitMillis = 1000;
}  // namespace

std::string CurlHttpClient::defaultLibrary() { return CurlLibrary::kSoname; }

CurlHttpClient::CurlHttpClient(Limits l, std::string library) : shared(std::make_shared<Shared>()) {
    shared->limits = l;
    shared->library = std::move(library);
}

CurlHttpClient::~CurlHttpClient() {
    if (!worker.joinable()) return;
    {
        std::lock_guard<std::mutex> hold(shared->mutex);
        shared->stopping = true;
    }
    shared->wake();
    worker.join();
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
    const uint64_t id = nextId++;
    waiting.emplace(id, std::move(done));
    {
        std::lock_guard<std::mutex> hold(shared->mutex);
        shared->queued.push_back({id, url});
    }
    if (!worker.joinable()) worker = std::thread([s = shared] { s->run(); });
    shared->wake();
}

void CurlHttpClient::collectReplies() {
    std::vector<Shared::Reply> replies;
    std::string loadError;
    {
        std::lock_guard<std::mutex> hold(shared->mutex);
        replies.swap(shared->replies);
        loadError = shared->loadError;
    }
    // Said once, here on the caller's thread; every request then fails with the reason.
    if (!loadError.empty() && !loadErrorLogged) Debug::logError("HTTP requests cannot be made: " + loadError);
    loadErrorLogged = loadErrorLogged || !loadError.empty();
    for (Shared::Reply& r : replies) {
        auto it = waiting.find(r.id);
        if (it == waiting.end()) continue;
        finished.push_back({std::move(it->second), std::move(r.response)});
        waiting.erase(it);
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
    if (!waiting.empty()) collectReplies();
    deliver();
}

void CurlHttpClient::settle(std::chrono::milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    if (!waiting.empty()) {
        std::unique_lock<std::mutex> hold(shared->mutex);
        shared->replied.wait_until(hold, deadline, [&] { return shared->replies.size() >= waiting.size(); });
    }
    poll();
}

// ---- the HTTP thread ----

void CurlHttpClient::Shared::wake() {
    std::lock_guard<std::mutex> hold(mutex);
    work.notify_all();
    if (multi) curl->multi_wakeup(multi);
}

void CurlHttpClient::Shared::failAll(const std::string& why) {
    std::unique_lock<std::mutex> hold(mutex);
    while (!stopping) {
        for (const Request& r : queued) {
            HttpResponse response;
            response.url = r.url;
            response.error = why;
            replies.push_back({r.id, std::move(response)});
        }
        queued.clear();
        replied.notify_all();
        work.wait(hold, [&] { return stopping || !queued.empty(); });
    }
}

void CurlHttpClient::Shared::run() {
    std::string why;
    const CurlLibrary* lib = CurlLibrary::load(library, why);
    CURLM* m = lib ? lib->multi_init() : nullptr;
    if (!m) {
        if (lib) why = "the HTTP client could not be set up";
        {
            std::lock_guard<std::mutex> hold(mutex);
            loadError = why;
        }
        return failAll("no HTTP: " + why);
    }
    {
        std::lock_guard<std::mutex> hold(mutex);
        curl = lib;
        multi = m;
    }
    std::vector<std::unique_ptr<Transfer>> transfers;
    for (;;) {
        std::vector<Request> taken;
        {
            std::unique_lock<std::mutex> hold(mutex);
            // With nothing in flight there is nothing for curl to wait on: sleep until asked.
            if (transfers.empty()) work.wait(hold, [&] { return stopping || !queued.empty(); });
            if (stopping) break;
            taken.swap(queued);
        }
        for (const Request& r : taken)
            if (!start(r, transfers)) {
                HttpResponse response;
                response.url = r.url;
                response.error = "the HTTP client could not start the request";
                std::lock_guard<std::mutex> hold(mutex);
                replies.push_back({r.id, std::move(response)});
                replied.notify_all();
            }
        collect(transfers);
        if (!transfers.empty()) lib->multi_poll(m, nullptr, 0, kLongestWaitMillis, nullptr);
    }
    {
        std::lock_guard<std::mutex> hold(mutex);
        multi = nullptr;
    }
    for (auto& t : transfers) {
        lib->multi_remove_handle(m, t->easy);
        lib->easy_cleanup(t->easy);
    }
    lib->multi_cleanup(m);
}

bool CurlHttpClient::Shared::start(const Request& r, std::vector<std::unique_ptr<Transfer>>& transfers) {
    CURL* easy = curl->easy_init();
    if (!easy) return false;
    auto t = std::make_unique<Transfer>();
    t->id = r.id;
    t->easy = easy;
    t->url = r.url;
    t->cap = limits.maxBodyBytes;
    auto set = curl->easy_setopt;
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
    if (curl->multi_add_handle(multi, easy) != CURLM_OK) {
        curl->easy_cleanup(easy);
        return false;
    }
    transfers.push_back(std::move(t));
    return true;
}

void CurlHttpClient::Shared::collect(std::vector<std::unique_ptr<Transfer>>& transfers) {
    int running = 0;
    curl->multi_perform(multi, &running);
    int left = 0;
    std::vector<Reply> done;
    while (CURLMsg* msg = curl->multi_info_read(multi, &left)) {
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
            curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            r.status = int(code);
            r.body = std::move(t.body);
        } else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r.error = "reply larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
        } else {
            r.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl->easy_strerror(result));
        }
        done.push_back({t.id, std::move(r)});
        curl->multi_remove_handle(multi, easy);
        curl->easy_cleanup(easy);
        transfers.erase(it);
    }
    if (done.empty()) return;
    std::lock_guard<std::mutex> hold(mutex);
    for (Reply& r : done) replies.push_back(std::move(r));
    replied.notify_all();
}
