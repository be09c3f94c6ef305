#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Task.h"
#include "engine/TaskEntry.h"
#include "engine/TaskHandle.h"

// Runs the started tasks at their places in the frame: the timed pass (after the updates)
// resumes waits for a frame, for seconds and for an outside event; the end pass (after the GUI)
// resumes waits for the end of a frame.
class TaskScheduler {
public:
    TaskScheduler() = default;
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;
    ~TaskScheduler();

    TaskHandle start(Task task, std::weak_ptr<void> ownerLife, double now, uint64_t frame);
    void stop(TaskHandle handle);
    bool isRunning(TaskHandle handle) const;
    void resumeTimed(double now, uint64_t frame);
    void resumeEndOfFrame(uint64_t frame);
    // Marks an External wait as done; it resumes at the next timed pass.
    void signal(uint64_t id);
    size_t count() const { return entries.size(); }
    // Frees the tasks whose owners are gone (their frames may hold pointers into them).
    void collect();
    void clear();

    // The scheduler whose task is running now, for the awaiters.
    static TaskScheduler* running();

    // The clock the awaiters read while a task runs.
    double now = 0;
    uint64_t frame = 0;

private:
    enum class Pass { Timed, End };
    void resume(Pass pass);
    bool ready(const TaskEntry& e, Pass pass) const;
    void step(TaskEntry& entry);
    std::vector<std::unique_ptr<TaskEntry>> entries;
    uint64_t nextId = 1;
    // The last frame whose end pass has begun: a task stopping after it waits for the next end.
    uint64_t endPassFrame = 0;
    bool hasEndPassRun = false;
};
