#pragma once
#include "engine/Task.h"

// Suspends a task until this much game time has passed.
struct WaitSecondsAwaiter {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSecondsAwaiter waitSeconds(double seconds) { return {seconds}; }
