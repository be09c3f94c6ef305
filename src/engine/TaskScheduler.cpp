/*
 * Drives coroutine tasks from first step to last. start() takes over the coroutine frame and runs
 * it at once; later the timed and end passes resume the waits that are ready, and collect()
 * destroys finished, cancelled or ownerless tasks. Each step sets runningScheduler, which also
 * keeps collect() from freeing anything mid-task.
 */
#include "engine/TaskScheduler.h"

#include <algorithm>

namespace {
TaskScheduler* runningScheduler = nullptr;
}

TaskScheduler* TaskScheduler::running() { return runningScheduler; }

TaskScheduler::~TaskScheduler() { clear(); }

void TaskScheduler::clear() {
    for (auto& e : entries)
        if (e->handle) e->handle.destroy();
    entries.clear();
}

TaskHandle TaskScheduler::start(Task task, std::weak_ptr<void> ownerLife, double nowTime, uint64_t frameNo) {
    if (!task.valid()) return {};
    // Set before the first step, because step() stamps the entry from frame and awaiters read this
    // clock.
    now = nowTime;
    frame = frameNo;
    auto entry = std::make_unique<TaskEntry>();
    entry->id = nextId++;
    entry->handle = task.release();
    entry->handle.promise().entry = entry.get();
    entry->ownerLife = std::move(ownerLife);
    TaskEntry* raw = entry.get();
    entries.push_back(std::move(entry));
    // Copied out now: a task that finishes in its first step may be freed by collect() before the
    // return.
    TaskHandle handle{raw->id};
    step(*raw);
    collect();
    return handle;
}

// Every resume goes through here, so the stamp a wait is measured from is set in one place.
void TaskScheduler::step(TaskEntry& entry) {
    // Steps can nest when a task starts another, so the previous value is put back rather than
    // null.
    TaskScheduler* outer = runningScheduler;
    runningScheduler = this;
    entry.wait = TaskEntry::Wait::Running;
    entry.suspendFrame = frame;
    entry.suspendedAfterEnd = hasEndPassRun && endPassFrame == frame;
    entry.handle.resume();
    if (entry.handle.done()) entry.wait = TaskEntry::Wait::Done;
    runningScheduler = outer;
}

void TaskScheduler::stop(TaskHandle handle) {
    // Only marks the entry, since a task may stop itself while it runs; a later collect() frees
    // it.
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
    resume(Pass::Timed);
}

void TaskScheduler::resumeEndOfFrame(uint64_t frameNo) {
    frame = frameNo;
    endPassFrame = frameNo;
    hasEndPassRun = true;
    resume(Pass::End);
}

bool TaskScheduler::ready(const TaskEntry& e, Pass pass) const {
    using Wait = TaskEntry::Wait;
    // A task that stopped in frame 7 before the end pass began resumes in that pass; one that
    // stopped during or after it waits for frame 8.
    if (pass == Pass::End) return e.wait == Wait::EndOfFrame && (e.suspendFrame < frame || !e.suspendedAfterEnd);
    switch (e.wait) {
    case Wait::Frame: return frame > e.suspendFrame;
    // The margin absorbs rounding in the game time, and the frame check makes even a zero-second
    // wait last until a later frame.
    case Wait::Seconds: return frame > e.suspendFrame && now + 1e-6 >= e.until;
    case Wait::External: return e.externalReady;
    default: return false;
    }
}

void TaskScheduler::resume(Pass pass) {
    // Tasks started during this pass are not resumed in it.
    const size_t n = entries.size();
    for (size_t i = 0; i < n; ++i) {
        // Refers to the heap entry, not the vector slot, so it stays valid when the task starts
        // others and the vector grows.
        TaskEntry& e = *entries[i];
        if (!e.cancelled && !e.ownerLife.expired() && ready(e, pass)) step(e);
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
