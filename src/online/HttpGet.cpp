/*
 * Turns the client's callback into something a task can co_await. The reply lands in the shared
 * Pending; the callback signals the scheduler only once await_suspend has recorded it, and an
 * earlier reply is taken without suspending.
 */
#include "online/HttpGet.h"

#include "engine/TaskScheduler.h"

HttpGet::HttpGet(HttpClient* c, std::string u) : client(c), url(std::move(u)) {}

bool HttpGet::await_ready() {
    if (!client) {
        HttpResponse failed;
        failed.url = url;
        failed.error = "no network";
        pending->reply = failed;
        return true;
    }
    // Held weakly, so that a request still under way does not keep Pending alive.
    std::weak_ptr<Pending> waiting = pending;
    client->get(url, [waiting](const HttpResponse& r) {
        std::shared_ptr<Pending> p = waiting.lock();
        if (!p) return;
        p->reply = r;
        if (p->scheduler) p->scheduler->signal(p->waitId);
    });
    // A client may answer inside get (a refused address).
    return pending->reply.has_value();
}

void HttpGet::await_suspend(Task::Handle handle) {
    event.await_suspend(handle);
    pending->scheduler = TaskScheduler::running();
    // Readable only after event.await_suspend above.
    pending->waitId = *event.id;
}

HttpResponse HttpGet::await_resume() { return pending->reply.value_or(HttpResponse{}); }
