#pragma once
#include <functional>
#include <vector>

// An event of an ad object (loaded, closed) with the handlers subscribed to it. Handlers get
// the object that raised it and the event's arguments, which carry nothing here.
class AdEvent {
public:
    struct Args {};
    using Handler = std::function<void(const void* sender, const Args& e)>;

    AdEvent& operator+=(Handler handler) {
        handlers.push_back(std::move(handler));
        return *this;
    }
    // A handler subscribed while the event runs waits for the next one.
    void raise(const void* sender) const {
        const std::vector<Handler> now = handlers;
        for (const Handler& h : now)
            if (h) h(sender, Args{});
    }
    bool empty() const { return handlers.empty(); }

private:
    std::vector<Handler> handlers;
};
