#include "platform/desktop/DesktopNotificationService.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "platform/desktop/reminder/FreedesktopNotifier.h"
#include "platform/desktop/reminder/ReminderAutostart.h"

extern char** environ;

namespace {
constexpr int kHelperReadyMillis = 2000;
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

void DesktopNotificationService::registerChannel(const Channel& channel) {
    store.update([&](ReminderState& s) {
        s.channels[channel.id] = {channel.name, channel.description, importanceName(channel.importance)};
        return true;
    });
}

std::string DesktopNotificationService::iconPath(const std::string& resource) const {
    std::error_code ec;
    auto path = std::filesystem::absolute(options.assetDir + "/sprites/" + resource + ".svg", ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) return "";
    return path.lexically_normal().string();
}

void DesktopNotificationService::checkServiceOnce() {
    if (serviceChecked) return;
    serviceChecked = true;
    if (!notifier) notifier = std::make_unique<FreedesktopNotifier>();
    std::string why;
    if (!notifier->available(why))
        Debug::log("reminders are kept but cannot be shown now: " + why);
}

int DesktopNotificationService::schedule(const Notification& n, const std::string& channelId) {
    checkServiceOnce();
    int id = 0;
    const int64_t nowMillis = std::llround(double(clock.nowUtcMicros()) / 1000.0);
    store.update([&](ReminderState& s) {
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
    }, [&] {
        // Still under the lock: a helper that is just ending releases its mark under the same lock,
        // so either it sees this reminder or we see it gone and start a new one.
        ReminderAutostart::install(options.helperPath, store.dataDir());
        if (!store.helperRunning()) startHelper();
    });
    return id;
}

void DesktopNotificationService::clearAll() {
    std::vector<ShownReminder> shown;
    store.update([&](ReminderState& s) {
        if (s.pending.empty() && s.shown.empty()) return false;
        shown = std::move(s.shown);
        s.pending.clear();
        s.shown.clear();
        return true;
    }, [&] { ReminderAutostart::remove(store.dataDir()); });
    // The helper sees the empty schedule and ends by itself; what it showed is closed here.
    if (shown.empty()) return;
    if (!notifier) notifier = std::make_unique<FreedesktopNotifier>();
    for (const ShownReminder& r : shown) notifier->close(r);
}

bool DesktopNotificationService::startHelper() {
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
    // The helper closes its end once it holds its lock (or found another helper holding it).
    struct pollfd p = {ready[0], POLLIN, 0};
    int waited;
    do waited = poll(&p, 1, kHelperReadyMillis);
    while (waited < 0 && errno == EINTR);
    close(ready[0]);
    if (waited == 0) Debug::logError("the reminder helper did not report ready in time");
    // Reaped here while the game runs; after the game ends the system adopts it.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}
