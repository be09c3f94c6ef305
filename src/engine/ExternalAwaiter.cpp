/*
 * Marks the awaiting task's entry as externally waiting, clearing any earlier ready flag.
 */
#include "engine/ExternalAwaiter.h"

#include "engine/TaskEntry.h"

void ExternalAwaiter::await_suspend(Task::Handle h) const noexcept {
    TaskEntry* e = h.promise().entry;
    e->wait = TaskEntry::Wait::External;
    e->externalReady = false;
    *id = e->id;
}
