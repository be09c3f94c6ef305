#pragma once
#include <cstdint>

// Identifies a started task for stopTask; 0 is "no task".
struct TaskHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TaskHandle&) const = default;
};
