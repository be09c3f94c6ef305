/*
 * Suspending stores a deadline in the task's entry, counted from the running scheduler's clock, or
 * from 0 without one.
 */
#include "engine/WaitSecondsAwaiter.h"

#include "engine/TaskScheduler.h"

void WaitSecondsAwaiter::await_suspend(Task::Handle h) const noexcept {
    TaskEntry* e = h.promise().entry;
    e->wait = TaskEntry::Wait::Seconds;
    TaskScheduler* s = TaskScheduler::running();
    e->until = (s ? s->now : 0.0) + seconds;
}
