/*
 * Forwards each GET and reports its response before the caller's callback runs.
 */
#include "platform/headless/RecordingHttpClient.h"

void RecordingHttpClient::get(const std::string& url, Callback done) {
    inner.get(url, [this, done = std::move(done)](const HttpResponse& r) {
        if (onCompleted) onCompleted(r);
        if (done) done(r);
    });
}
