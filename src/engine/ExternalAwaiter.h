#pragma once
#include <cstdint>
#include <memory>

#include "engine/Task.h"

// Suspends until TaskScheduler::signal is called with the id it leaves in `id`.
struct ExternalAwaiter {
    std::shared_ptr<uint64_t> id = std::make_shared<uint64_t>(0);
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
