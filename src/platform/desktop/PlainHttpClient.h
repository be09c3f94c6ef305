#pragma once
#include <chrono>
#include <cstddef>
#include <string>

#include "platform/HttpClient.h"
#include "platform/HttpLimits.h"
#include "platform/desktop/HttpWorker.h"

// An HTTP/1.1 client of plain http:// addresses over a socket of its own, on a thread of its
// own: a process that only talks plain http never loads a TLS library. The same bounds as the
// libcurl client: connect and total time-outs, a capped body, no redirect followed, nothing of
// the game's in the request but the address.
class PlainHttpClient : public HttpClient {
public:
    explicit PlainHttpClient(HttpLimits limits = {});

    void get(const std::string& url, Callback done) override;
    void poll() override { worker.poll(); }

    size_t inFlight() const { return worker.inFlight(); }
    void settle(std::chrono::milliseconds bound) { worker.settle(bound); }

private:
    HttpWorker worker;
};
