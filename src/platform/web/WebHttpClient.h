#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/HttpClient.h"
#include "platform/HttpLimits.h"

// The HTTP client of the browser: fetch, through js/http.js, bounded by the same limits as the
// desktop's. The browser checks certificates and the page's rules on other origins; replies are
// handed over in poll(), once a frame, which never waits.
class WebHttpClient : public HttpClient {
public:
    explicit WebHttpClient(HttpLimits limits = {});
    ~WebHttpClient() override;   // drops what is in flight without calling back
    WebHttpClient(const WebHttpClient&) = delete;
    WebHttpClient& operator=(const WebHttpClient&) = delete;

    void get(const std::string& url, Callback done) override;
    void poll() override;

    size_t inFlight() const { return waiting.size() + finished.size(); }

private:
    struct Finished {
        Callback done;
        HttpResponse response;
    };
    void collectReplies();

    HttpLimits limits;
    std::map<double, std::pair<std::string, Callback>> waiting;   // by request id: the address and its callback
    std::vector<Finished> finished;
};
