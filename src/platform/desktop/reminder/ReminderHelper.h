#pragma once
#include <cstdint>
#include <optional>

#include "platform/desktop/reminder/ReminderNotifier.h"
#include "platform/desktop/reminder/ReminderSchedule.h"

// The reminder helper: a small process apart from the game that shows each reminder at its time
// while the game is closed, and ends when nothing is left.
class ReminderHelper {
public:
    ReminderHelper(ReminderSchedule& schedule, ReminderNotifier& notifier);

    struct Pass {
        bool finished = false;              // nothing pending: the helper ends
        std::optional<int64_t> wakeAtMillis;
    };
    // Shows what is due at nowMillis (also what fell due while the machine slept) and says when
    // to look again. When nothing is pending it removes the autostart entry and releases lock,
    // both while the schedule is locked, so that a game scheduling at that moment starts a new helper.
    Pass runPass(int64_t nowMillis, ReminderSchedule::HelperLock* lock);

    // Sleeps until the next due time, a change of the schedule, a change of the clock or a
    // signal, until nothing is left. The exit status of the process.
    int run(ReminderSchedule::HelperLock& lock);

    static int64_t nowMillis();
    // After a failed delivery: retried from 5 s, doubling to 10 minutes.
    static int64_t retryDelayMillis(int failures);

private:
    ReminderSchedule& schedule;
    ReminderNotifier& notifier;
    int failures = 0;
    int64_t failingSinceMillis = 0;
};
