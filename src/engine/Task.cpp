#include "engine/Task.h"

#include <algorithm>
#include <exception>

#include "engine/Debug.h"

namespace {
TaskScheduler* runningScheduler = nullptr;
}

void Task::promise_type::unhandled_exception() {
    // Nothing escapes a frame: a task that throws is logged and ends.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::logError(std::string("task failed: ") + e.what());
    } catch (...) {
        Debug::logError("task failed");
    }
}

Task& Task::operator=(Task&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = {};
    }
    return *this;
}

Task::~Task() {
    if (handle) handle.destroy();
}

TaskScheduler::~TaskScheduler() { clear(); }

void TaskScheduler::clear() {
    for (auto& e : entries)
        if (e->handle) e->handle.destroy();
    entries.clear();
}

TaskHandle TaskScheduler::start(Task task, std::weak_ptr<void> ownerLife, double nowTime, uint64_t frameNo) {
    if (!task.valid()) return {};
    now = nowTime;
    frame = frameNo;
    auto entry = std::make_unique<TaskEntry>();
    entry->id = nextId++;
    entry->handle = task.release();
    entry->handle.promise().entry = entry.get();
    entry->ownerLife = std::move(ownerLife);
    TaskEntry* raw = entry.get();
    entries.push_back(std::move(entry));
    TaskHandle handle{raw->id};
    step(*raw);
    collect();
    return handle;
}

void TaskScheduler::step(TaskEntry& entry) {
    TaskScheduler* outer = runningScheduler;
    runningScheduler = this;
    entry.wait = TaskEntry::Wait::Running;
    entry.suspendFrame = frame;
    entry.handle.resume();
    if (entry.handle.done()) entry.wait = TaskEntry::Wait::Done;
    runningScheduler = outer;
}

void TaskScheduler::stop(TaskHandle handle) {
    for (auto& e : entries)
        if (e->id == handle.id) e->cancelled = true;
}

bool TaskScheduler::isRunning(TaskHandle handle) const {
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
        return e->id == handle.id && !e->cancelled && e->wait != TaskEntry::Wait::Done;
    });
}

void TaskScheduler::signal(uint64_t id) {
    for (auto& e : entries)
        if (e->id == id && e->wait == TaskEntry::Wait::External) e->externalReady = true;
}

void TaskScheduler::resumeTimed(double nowTime, uint64_t frameNo) {
    now = nowTime;
    frame = frameNo;
    // Tasks started during this pass are not resumed in it.
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        TaskEntry& e = *entries[i];
        if (e.cancelled || e.ownerLife.expired()) continue;
        bool ready = false;
        if (e.wait == TaskEntry::Wait::Frame) ready = frameNo > e.suspendFrame;
        else if (e.wait == TaskEntry::Wait::Seconds) ready = frameNo > e.suspendFrame && nowTime + 1e-6 >= e.until;
        else if (e.wait == TaskEntry::Wait::External) ready = e.externalReady;
        if (ready) step(e);
    }
    collect();
}

void TaskScheduler::resumeEndOfFrame(uint64_t frameNo) {
    frame = frameNo;
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        TaskEntry& e = *entries[i];
        if (e.cancelled || e.ownerLife.expired()) continue;
        if (e.wait == TaskEntry::Wait::EndOfFrame && e.suspendFrame <= frameNo) {
            // A task that asked for the end of a frame during this frame's end pass waits for the next one.
            e.suspendFrame = frameNo + 1;
            e.wait = TaskEntry::Wait::Running;
            TaskScheduler* outer = runningScheduler;
            runningScheduler = this;
            e.handle.resume();
            if (e.handle.done()) e.wait = TaskEntry::Wait::Done;
            else if (e.wait == TaskEntry::Wait::EndOfFrame) e.suspendFrame = frameNo + 1;
            runningScheduler = outer;
        }
    }
    collect();
}

void TaskScheduler::collect() {
    if (runningScheduler == this) return;  // never destroy a frame while a task runs
    auto dead = [](const std::unique_ptr<TaskEntry>& e) {
        return e->cancelled || e->wait == TaskEntry::Wait::Done || e->ownerLife.expired();
    };
    for (auto& e : entries)
        if (dead(e) && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    entries.erase(std::remove_if(entries.begin(), entries.end(), dead), entries.end());
}

void WaitSecondsAwaiter::await_suspend(Task::Handle h) const noexcept {
    TaskEntry* e = h.promise().entry;
    e->wait = TaskEntry::Wait::Seconds;
    e->until = (runningScheduler ? runningScheduler->now : 0.0) + seconds;
}

void WaitFrameAwaiter::await_suspend(Task::Handle h) const noexcept {
    TaskEntry* e = h.promise().entry;
    e->wait = endOfFrame ? TaskEntry::Wait::EndOfFrame : TaskEntry::Wait::Frame;
}

void ExternalAwaiter::await_suspend(Task::Handle h) const noexcept {
    TaskEntry* e = h.promise().entry;
    e->wait = TaskEntry::Wait::External;
    e->externalReady = false;
    *id = e->id;
}
