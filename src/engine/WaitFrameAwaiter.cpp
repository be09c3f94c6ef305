/*
 * Suspending only records in the task's entry which wait it is in.
 */
#include "engine/WaitFrameAwaiter.h"

#include "engine/TaskEntry.h"

void WaitFrameAwaiter::await_suspend(Task::Handle h) const noexcept {
    h.promise().entry->wait = endOfFrame ? TaskEntry::Wait::EndOfFrame : TaskEntry::Wait::Frame;
}
