#pragma once
#include "engine/Task.h"

// Suspends a task until the next frame's timed pass, or until the end of the frame.
struct WaitFrameAwaiter {
    bool endOfFrame;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitFrameAwaiter nextFrame() { return {false}; }
inline WaitFrameAwaiter endOfFrame() { return {true}; }
