#pragma once
#include <cstdint>
#include <memory>

#include "engine/Task.h"

// The scheduler's record of one started task and what it waits for.
struct TaskEntry {
    enum class Wait { Running, Seconds, Frame, EndOfFrame, External, Done };
    uint64_t id = 0;
    Task::Handle handle;
    std::weak_ptr<void> ownerLife;
    Wait wait = Wait::Running;
    double until = 0;             // game time a Seconds wait ends at
    uint64_t suspendFrame = 0;    // the frame the task last stopped in
    bool suspendedAfterEnd = false;   // ... during or after that frame's end pass
    bool cancelled = false;
    bool externalReady = false;
};
