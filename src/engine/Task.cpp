#include "engine/Task.h"

#include <exception>
#include <string>

#include "engine/Debug.h"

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
