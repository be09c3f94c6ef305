#include "platform/desktop/PlainHttpClient.h"

#include <utility>

#include "platform/desktop/PlainHttpTransfers.h"

PlainHttpClient::PlainHttpClient(HttpLimits limits)
    : worker([limits](HttpHandOver& h) { PlainHttpTransfers::run(h, limits); }) {}

void PlainHttpClient::get(const std::string& url, Callback done) {
    // Tests the prefix at position 0 only, and is case-sensitive.
    if (url.rfind("http://", 0) != 0)
        return worker.refuse(url, std::move(done), "only http addresses are fetched here: " + url);
    worker.get(url, std::move(done));
}
