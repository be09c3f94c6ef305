// hamster-reminder: shows the game's reminders at their time while the game is closed.
// The game starts it when it schedules reminders; an autostart entry starts it at login.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "engine/Debug.h"
#include "platform/desktop/reminder/FreedesktopNotifier.h"
#include "platform/desktop/reminder/ReminderHelper.h"
#include "platform/desktop/reminder/ReminderSchedule.h"

namespace {
std::string logPath() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string base = xdg && xdg[0] == '/' ? xdg : std::string(home && *home ? home : ".") + "/.local/state";
    return base + "/hamster/reminder.log";
}

// Started detached, the helper has no terminal to write to: its lines go to the state folder.
void installLog() {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(logPath()).parent_path(), ec);
    auto file = std::make_shared<std::ofstream>(logPath(), std::ios::app);
    Debug::setSink([file](Debug::Level level, const std::string& text) {
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
        std::string line = std::string(stamp) + " [" + std::to_string(getpid()) + "] " +
                           (level == Debug::Level::Error ? "error: " : "") + text;
        if (*file) *file << line << '\n' << std::flush;
        std::cerr << line << '\n';
    });
}

// The game waits for this before it lets go of the schedule: from here on the lock says whether
// a helper runs. It also learns here whether the reminders can be shown now, so that it needs no
// bus connection of its own: the reason comes first on the pipe, empty when they can.
void reportReady(int fd, FreedesktopNotifier* notifier) {
    signal(SIGPIPE, SIG_IGN);   // a game that stopped waiting has closed its end
    std::string why;
    if (notifier && !notifier->available(why) && why.empty()) why = "no notification service";
    for (size_t done = 0; done < why.size();) {
        ssize_t n = write(fd, why.data() + done, why.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
}

int usage() {
    std::cerr << "usage: hamster-reminder --data-dir DIR [--ready-fd N]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    int readyFd = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--data-dir" && i + 1 < argc) dataDir = argv[++i];
        else if (a == "--ready-fd" && i + 1 < argc) readyFd = std::atoi(argv[++i]);
        else return usage();
    }
    if (dataDir.empty()) return usage();
    installLog();

    ReminderSchedule schedule(dataDir);
    std::unique_ptr<ReminderSchedule::HelperLock> lock =
        std::filesystem::is_directory(dataDir) ? schedule.acquireHelperLock() : nullptr;
    FreedesktopNotifier notifier;
    if (readyFd >= 0) reportReady(readyFd, lock ? &notifier : nullptr);
    if (!lock) return 0;   // another helper serves this folder, or the folder is gone
    Debug::log("reminder helper started for " + dataDir);
    ReminderHelper helper(schedule, notifier);
    int status = helper.run(*lock);
    Debug::log("reminder helper ends");
    return status;
}
