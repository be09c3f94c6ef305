#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/Task.h"
#include "platform/HttpClient.h"

class TaskScheduler;

// An HTTP GET a stepwise task waits for: `HttpResponse r = co_await HttpGet(client, url);`.
// Without a client the request fails at once, as it does without a network. A reply that comes
// after its task has ended is dropped.
class HttpGet {
public:
    HttpGet(HttpClient* client, std::string url);

    bool await_ready();
    void await_suspend(Task::Handle handle);
    HttpResponse await_resume();

private:
    struct Pending {
        std::optional<HttpResponse> reply;
        TaskScheduler* scheduler = nullptr;
        uint64_t waitId = 0;
    };
    HttpClient* client;
    std::string url;
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    ExternalAwaiter event;
};
