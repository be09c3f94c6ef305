#pragma once
#include <coroutine>

struct TaskEntry;

// A stepwise task: a C++20 coroutine that waits for seconds, a frame or the end of a frame
// between its steps. It is created suspended and runs its first step inside startTask.
class Task {
public:
    struct promise_type {
        TaskEntry* entry = nullptr;
        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle(h) {}
    Task(Task&& other) noexcept : handle(other.handle) { other.handle = {}; }
    Task& operator=(Task&& other) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();  // a task never started is simply dropped

    bool valid() const { return bool(handle); }
    Handle release() {
        Handle h = handle;
        handle = {};
        return h;
    }

private:
    Handle handle;
};

// The awaiters come with the task type, so one include serves a coroutine body.
#include "engine/ExternalAwaiter.h"
#include "engine/WaitFrameAwaiter.h"
#include "engine/WaitSecondsAwaiter.h"
