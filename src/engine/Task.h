#pragma once
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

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

// Identifies a started task for stopTask; 0 is "no task".
struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};

struct TaskEntry {
    enum class Wait { Running, Seconds, Frame, EndOfFrame, External, Done };
    uint64_t id = 0;
    Task::Handle handle;
    std::weak_ptr<void> ownerLife;
    Wait wait = Wait::Running;
    double until = 0;
    uint64_t suspendFrame = 0;
    bool cancelled = false;
    bool externalReady = false;
};

class TaskScheduler {
public:
    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    ~TaskScheduler();

    TaskHandle start(Task task, std::weak_ptr<void> ownerLife, double now, uint64_t frame);
    void stop(TaskHandle handle);
    bool isRunning(TaskHandle handle) const;
    // Resumes the tasks waiting for seconds or a frame, then those waiting for an outside event.
    void resumeTimed(double now, uint64_t frame);
    void resumeEndOfFrame(uint64_t frame);
    // Marks an External wait as done; it resumes at the next resumeTimed.
    void signal(uint64_t id);
    size_t count() const { return entries.size(); }
    void clear();

    // The clock the awaiters read while a task runs.
    double now = 0;
    uint64_t frame = 0;

private:
    void step(TaskEntry& entry);
    void collect();
    std::vector<std::unique_ptr<TaskEntry>> entries;
    uint64_t nextId = 1;
};

struct WaitSecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitFrameAwaiter {
    bool endOfFrame;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Suspends until TaskScheduler::signal is called with the id passed to `arm`.
struct ExternalAwaiter {
    std::shared_ptr<uint64_t> id = std::make_shared<uint64_t>(0);
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSecondsAwaiter waitSeconds(double seconds) { return {seconds}; }
inline WaitFrameAwaiter nextFrame() { return {false}; }
inline WaitFrameAwaiter endOfFrame() { return {true}; }
