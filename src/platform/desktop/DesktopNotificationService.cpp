#include "platform/desktop/DesktopNotificationService.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "platform/desktop/reminder/ReminderAutostart.h"

extern char** environ;

namespace {
constexpr int kHelperReadyMillis = 2000;
// What the helper may say on its ready pipe: one reason, kept short.
constexpr size_t kMostReadyText = 4096;
// Without a registered channel the app's own name stands in for the channel's.
constexpr const char* kDefaultAppName = "Hamster";
}  // namespace

DesktopNotificationService::DesktopNotificationService(DesktopNotificationOptions o, const DeviceClock& deviceClock)
    : options(std::move(o)), clock(deviceClock), store(options.dataDir) {}

DesktopNotificationService::~DesktopNotificationService() = default;

// Android's high importance sounds and peeks over other windows, but goes away like any other
// notification; freedesktop's critical urgency stays until dismissed and is meant for things like
// a failing battery. So high maps to normal, the urgency of an ordinary popup, and low to low.
int DesktopNotificationService::urgencyOf(Importance importance) {
    switch (importance) {
    case Importance::None: return -1;
    case Importance::Low: return 0;
    case Importance::Default:
    case Importance::High: return 1;
    }
    return 1;
}

int DesktopNotificationService::urgencyOf(const std::string& name) {
    for (Importance i : {Importance::None, Importance::Low, Importance::Default, Importance::High})
        if (name == importanceName(i)) return urgencyOf(i);
    return 1;
}

void DesktopNotificationService::change(const std::function<bool(ReminderState&)>& fn, bool follow) {
    if (batchDepth > 0) {
        // A batch whose lock could not be had leaves the schedule as it was, as a single change would.
        if (!batch->held()) return;
        if (fn(batch->state())) batch->markChanged();
        batchFollows = batchFollows || follow;
        return;
    }
    const ReminderState* seen = nullptr;
    store.update([&](ReminderState& s) {
        seen = &s;
        return fn(s);
    }, [&] {
        if (follow && seen) followState(*seen);
    });
}

void DesktopNotificationService::beginBatch() {
    if (batchDepth++ > 0) return;
    batch = std::make_unique<ReminderSchedule::Transaction>(store);
    batchFollows = false;
    if (!batch->held())
        Debug::logError("the reminder schedule in " + store.dataDir() + " stayed locked; reminders left as they were");
}

void DesktopNotificationService::endBatch() {
    if (batchDepth == 0 || --batchDepth > 0) return;
    if (batch->held() && batch->commit() && batchFollows) followState(batch->state());
    batch.reset();   // lets go of the schedule
}

// Still under the lock: a helper that is just ending releases its mark under the same lock, so
// either it sees what was written or we see it gone and start a new one.
void DesktopNotificationService::followState(const ReminderState& s) {
    if (s.pending.empty()) ReminderAutostart::remove(store.dataDir());
    else ReminderAutostart::install(options.helperPath, store.dataDir());
    if ((!s.pending.empty() || !s.closing.empty()) && !store.helperRunning())
        startHelper(!s.pending.empty() && awaitHelper);
}

void DesktopNotificationService::registerChannel(const Channel& channel) {
    change([&](ReminderState& s) {
        s.channels[channel.id] = {channel.name, channel.description, importanceName(channel.importance)};
        return true;
    }, false);
}

const std::string& DesktopNotificationService::iconPath(const std::string& resource) {
    auto [it, added] = icons.try_emplace(resource);
    if (!added) return it->second;
    std::error_code ec;
    auto path = std::filesystem::absolute(options.assetDir + "/sprites/" + resource + ".svg", ec);
    if (!ec && std::filesystem::is_regular_file(path, ec)) it->second = path.lexically_normal().string();
    return it->second;
}

int DesktopNotificationService::schedule(const Notification& n, const std::string& channelId) {
    int id = 0;
    const int64_t nowMillis = std::llround(double(clock.nowUtcMicros()) / 1000.0);
    change([&](ReminderState& s) {
        id = s.nextId++;
        ReminderEntry e;
        e.id = id;
        e.fireAtMillis = nowMillis + std::llround(double(n.fireAtUtcMillis - nowMillis) * options.delayScale);
        e.title = n.title;
        e.text = n.text;
        e.smallIcon = iconPath(n.smallIcon);
        e.largeIcon = iconPath(n.largeIcon);
        e.channel = channelId;
        e.number = n.number;
        auto channel = s.channels.find(channelId);
        e.appName = channel != s.channels.end() && !channel->second.name.empty() ? channel->second.name : kDefaultAppName;
        e.urgency = channel != s.channels.end() ? urgencyOf(channel->second.importance) : 1;
        if (e.urgency < 0) return true;   // a channel of no importance shows nothing
        s.pending.push_back(std::move(e));
        return true;
    }, true);
    return id;
}

void DesktopNotificationService::clearAll() {
    // The helper sees the empty schedule and ends by itself, after taking off what it showed.
    change([&](ReminderState& s) {
        if (s.pending.empty() && s.shown.empty()) return false;
        s.closing.insert(s.closing.end(), s.shown.begin(), s.shown.end());
        s.pending.clear();
        s.shown.clear();
        return true;
    }, true);
}

bool DesktopNotificationService::startHelper(bool waitForReady) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Detached: no terminal, its own session, no descriptor of ours but the ready pipe.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addclosefrom_np(&actions, 4);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::string exe = options.helperPath, dirFlag = "--data-dir", dir = store.dataDir(), fdFlag = "--ready-fd", fd = "3";
    char* argv[] = {exe.data(), dirFlag.data(), dir.data(), fdFlag.data(), fd.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, exe.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(ready[1]);
    if (rc != 0) {
        close(ready[0]);
        // Tried again at every scheduling, but said once: a departure schedules 53 reminders.
        if (!helperFailureLogged)
            Debug::logError("could not start the reminder helper " + exe + ": " + std::strerror(rc));
        helperFailureLogged = true;
        return false;
    }
    // Only closing what was shown needs no answer: nothing later depends on it.
    if (waitForReady) {
        const std::string why = awaitReady(ready[0]);
        // Said once a run, and the game plays on.
        if (!why.empty() && !serviceReported) Debug::log("reminders are kept but cannot be shown now: " + why);
        serviceReported = true;
    }
    close(ready[0]);
    // Reaped here while the game runs; after the game ends the system adopts it.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

// The helper closes its end once it holds its lock (or found another helper holding it), after
// writing why the reminders cannot be shown now, if they cannot.
std::string DesktopNotificationService::awaitReady(int fd) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kHelperReadyMillis);
    std::string said;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        struct pollfd p = {fd, POLLIN, 0};
        const int waited = left > 0 ? poll(&p, 1, int(left)) : 0;
        if (waited < 0 && errno == EINTR) continue;
        if (waited <= 0) {
            Debug::logError("the reminder helper did not report ready in time");
            return said;
        }
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return said;
        said.append(buffer, size_t(n));
        if (said.size() > kMostReadyText) said.resize(kMostReadyText);
    }
}
