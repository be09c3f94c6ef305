#pragma once
#include <functional>

#include "platform/HttpClient.h"

// Passes requests to the real client and tells the driver of each one that completes.
class RecordingHttpClient : public HttpClient {
public:
    RecordingHttpClient(HttpClient& inner, std::function<void(const HttpResponse&)> onCompleted)
        : inner(inner), onCompleted(std::move(onCompleted)) {}
    void get(const std::string& url, Callback done) override;
    void poll() override { inner.poll(); }

private:
    HttpClient& inner;
    std::function<void(const HttpResponse&)> onCompleted;
};
