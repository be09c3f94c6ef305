#pragma once
#include <vector>

#include "platform/HttpClient.h"

// A device without a network: every request fails as a connection error, reported at the next poll.
class OfflineHttpClient : public HttpClient {
public:
    void get(const std::string& url, Callback done) override;
    void poll() override;

private:
    std::vector<std::pair<Callback, HttpResponse>> failed;
};
