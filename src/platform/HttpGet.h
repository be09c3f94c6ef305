#pragma once
#include <memory>
#include <string>

#include "engine/Task.h"
#include "engine/TaskScheduler.h"
#include "platform/HttpClient.h"

// Awaits a GET in a stepwise task: the task sleeps until the reply (or the failure) arrives and
// resumes at the next timed pass with the response. Name the awaiter before awaiting it:
//     HttpGet request(platform().http, url);
//     HttpResponse r = co_await request;
// (GCC 12 destroys a temporary awaiter with members twice.) Without a client the request fails at once.
class HttpGet {
public:
    HttpGet(HttpClient* client, std::string url) : client(client), url(std::move(url)) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) {
        event.await_suspend(h);
        auto out = result;
        // The scheduler outlives the client's callbacks: both end with the run of the game, the
        // client first. A task stopped meanwhile is simply not found by the signal.
        TaskScheduler* scheduler = TaskScheduler::running();
        const uint64_t id = *event.id;
        auto done = [out, scheduler, id](const HttpResponse& r) {
            *out = r;
            if (scheduler) scheduler->signal(id);
        };
        if (client) {
            client->get(url, done);
            return;
        }
        HttpResponse none;
        none.url = url;
        none.error = "no network";
        done(none);
    }
    HttpResponse await_resume() { return std::move(*result); }

private:
    HttpClient* client;
    std::string url;
    std::shared_ptr<HttpResponse> result = std::make_shared<HttpResponse>();
    ExternalAwaiter event;
};
