#include "platform/desktop/reminder/ReminderHelper.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "platform/desktop/reminder/ReminderAutostart.h"

namespace {
// A wake-up at least this often, as a safety net under the timer and the file watch.
constexpr int64_t kLongestSleepMillis = 60 * 60 * 1000;
// A service that stays away this long is given up on; the next login or game run starts over.
constexpr int64_t kGiveUpMillis = 60 * 60 * 1000;

class Descriptor {
public:
    explicit Descriptor(int value = -1) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

bool isDue(const ReminderEntry& e, int64_t now) { return e.fireAtMillis <= now; }
}  // namespace

ReminderHelper::ReminderHelper(ReminderSchedule& s, ReminderNotifier& n) : schedule(s), notifier(n) {}

int64_t ReminderHelper::nowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t ReminderHelper::retryDelayMillis(int failures) {
    int64_t delay = 5000;
    for (int i = 1; i < failures && delay < 600000; ++i) delay *= 2;
    return std::min<int64_t>(delay, 600000);
}

ReminderHelper::Pass ReminderHelper::runPass(int64_t now, ReminderSchedule::HelperLock* lock) {
    Pass pass;
    std::vector<ReminderEntry> due;
    std::vector<ShownReminder> toClose;
    // Look under the lock, show outside it: the service may be slow, and the game must never wait on it.
    bool ok = schedule.update([&](ReminderState& s) {
        toClose = std::move(s.closing);
        s.closing.clear();
        pass.finished = s.pending.empty();
        for (const ReminderEntry& e : s.pending)
            if (isDue(e, now)) due.push_back(e);
        return !toClose.empty();
    }, [&] {
        if (!pass.finished) return;
        ReminderAutostart::remove(schedule.dataDir());
        if (lock) lock->release();
    });
    // What the game cleared goes off the screen; taken out of the file first, so it is closed once.
    for (const ShownReminder& r : toClose) notifier.close(r);
    if (!ok && !pass.finished) {
        pass.wakeAtMillis = now + retryDelayMillis(1);
        return pass;
    }
    if (pass.finished) return pass;
    std::stable_sort(due.begin(), due.end(),
                     [](const ReminderEntry& a, const ReminderEntry& b) { return a.fireAtMillis < b.fireAtMillis; });

    std::vector<std::pair<int, ShownReminder>> shown;
    bool failed = false;
    for (const ReminderEntry& e : due) {
        std::string error;
        auto s = notifier.show(e, error);
        if (!s) {
            Debug::logError("could not show a reminder: " + error);
            failed = true;
            break;   // the rest waits for the same retry
        }
        shown.emplace_back(e.id, *s);
    }

    std::vector<ShownReminder> cancelledMeanwhile;
    std::optional<int64_t> next;
    schedule.update([&](ReminderState& s) {
        bool changed = false;
        for (const auto& [id, on] : shown) {
            auto it = std::find_if(s.pending.begin(), s.pending.end(), [id = id](const ReminderEntry& e) { return e.id == id; });
            if (it == s.pending.end()) {
                cancelledMeanwhile.push_back(on);   // the game cleared it while it was being shown
                continue;
            }
            s.pending.erase(it);
            s.shown.push_back(on);
            changed = true;
        }
        for (const ReminderEntry& e : s.pending)
            if (!isDue(e, now) && (!next || e.fireAtMillis < *next)) next = e.fireAtMillis;
        return changed;
    });
    for (const ShownReminder& s : cancelledMeanwhile) notifier.close(s);

    if (failed) {
        if (failures++ == 0) failingSinceMillis = now;
        if (now - failingSinceMillis >= kGiveUpMillis) {
            Debug::logError("no notification service for an hour; the reminders wait for the next login");
            pass.finished = true;
            return pass;
        }
        int64_t retry = now + retryDelayMillis(failures);
        next = next ? std::min(*next, retry) : retry;
    } else {
        failures = 0;
    }
    // With nothing left the next pass finds the schedule empty and ends the helper.
    pass.wakeAtMillis = next.value_or(now);
    return pass;
}

int ReminderHelper::run(ReminderSchedule::HelperLock& lock) {
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, s);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    Descriptor signalFd(signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK));
    // The wall clock, not a monotonic one: an absolute CLOCK_REALTIME timer also fires at once on
    // waking from suspend when its moment passed meanwhile, and is cancelled when the clock is set.
    Descriptor timer(timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK));
    Descriptor watch(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    if (signalFd.get() < 0 || timer.get() < 0 || watch.get() < 0) {
        Debug::logError(std::string("the reminder helper cannot wait: ") + std::strerror(errno));
        return 1;
    }
    // The game replaces the file by renaming a new one over it, so the folder is watched.
    if (inotify_add_watch(watch.get(), schedule.dataDir().c_str(),
                          IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
        Debug::logError("cannot watch " + schedule.dataDir() + ": " + std::strerror(errno));
        return 1;
    }
    for (;;) {
        const int64_t now = nowMillis();
        Pass pass = runPass(now, &lock);
        if (pass.finished) return 0;
        int64_t wake = std::min(pass.wakeAtMillis.value_or(now), now + kLongestSleepMillis);
        if (wake <= now) continue;
        struct itimerspec at {};
        at.it_value.tv_sec = time_t(wake / 1000);
        at.it_value.tv_nsec = long(wake % 1000) * 1000000L;
        if (timerfd_settime(timer.get(), TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &at, nullptr) != 0) {
            Debug::logError(std::string("cannot set the reminder timer: ") + std::strerror(errno));
            return 1;
        }
        // Opening the lock counts as a write too, and every pass opens it, so only the schedule
        // file itself wakes us; anything else would have the helper wake itself for ever.
        const std::string scheduleName = schedule.path().substr(schedule.dataDir().size() + 1);
        for (bool woken = false; !woken;) {
            struct pollfd fds[3] = {{signalFd.get(), POLLIN, 0}, {timer.get(), POLLIN, 0}, {watch.get(), POLLIN, 0}};
            if (poll(fds, 3, -1) < 0 && errno != EINTR) return 1;
            if (fds[0].revents & POLLIN) {
                // Log-out or shutdown: the schedule stays, and the autostart entry brings us back.
                return 0;
            }
            if (fds[1].revents & POLLIN) {
                uint64_t expirations = 0;
                (void)!read(timer.get(), &expirations, sizeof expirations);   // ECANCELED: the clock was set
                woken = true;
            }
            if (fds[2].revents & POLLIN) {
                alignas(struct inotify_event) char buffer[4096];
                ssize_t n;
                bool folderGone = false;
                while ((n = read(watch.get(), buffer, sizeof buffer)) > 0)
                    for (char* p = buffer; p < buffer + n;) {
                        auto* ev = reinterpret_cast<struct inotify_event*>(p);
                        if (ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) folderGone = true;
                        if (ev->len > 0 && scheduleName == ev->name) woken = true;
                        p += sizeof(struct inotify_event) + ev->len;
                    }
                if (folderGone) {
                    ReminderAutostart::remove(schedule.dataDir());
                    return 0;
                }
            }
        }
    }
}
