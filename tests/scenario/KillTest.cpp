#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/desktop/SqliteSettings.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

// Runs the game headless in a child process, reads its snapshots and kills it at a chosen moment.
class KilledRun {
public:
    KilledRun(const fs::path& dataDir, const fs::path& script) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string bin = HAMSTER_BINARY, dir = dataDir.string(), file = script.string();
        std::vector<std::string> args = {bin, "--headless", "--data-dir", dir, "--now", "2024-01-01T00:00:00Z", "--script", file};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out = fdopen(fds[0], "r");
    }
    ~KilledRun() {
        if (out) fclose(out);
        if (pid > 0) waitpid(pid, nullptr, 0);
    }
    // The settings of the last whole snapshot before the kill.
    nlohmann::json readSnapshotsThenKill(int snapshots, int delayMicros) {
        nlohmann::json last;
        char* line = nullptr;
        size_t cap = 0;
        int seen = 0;
        while (seen < snapshots && getline(&line, &cap, out) > 0) {
            auto e = nlohmann::json::parse(line, nullptr, false);
            if (!e.is_discarded() && e["event"] == "snapshot") {
                last = e["settings"];
                ++seen;
            }
        }
        free(line);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
        kill(pid, SIGKILL);
        return last;
    }

private:
    pid_t pid = -1;
    FILE* out = nullptr;
};

fs::path writeScript(const fs::path& dir) {
    fs::path p = dir / "script.txt";
    std::ofstream s(p);
    s << "frames 12" << "\nanswer positive\nanswer positive\nprint\n";
    // Every pass writes keys: pellets eaten, hunger and dates stamped, the size updated. Now and
    // then the pet starves while the game is away and the death dialog's answer resets it.
    for (int i = 0; i < 2000; ++i) {
        s << "button food\nclock +400\nwait 0.6\nprint\n";
        if (i % 4 == 3) s << "clock +350000\nwait 1.1\nanswer positive\nwait 0.1\nprint\n";
    }
    return p;
}

// The instant a stored date stands for, in ticks (every date we write is packed the same way).
int64_t ticksOf(const std::string& stamp) {
    return static_cast<int64_t>(static_cast<uint64_t>(std::stoll(stamp)) & ((uint64_t{1} << 62) - 1));
}
}  // namespace

TEST(KillTest, AKilledGameLosesNoCommittedKeyAndLeavesAStoreThatOpens) {
    fs::path root = fs::temp_directory_path() / ("hamster-kill-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    fs::path script = writeScript(root);
    std::mt19937 rnd(20261222);
    for (int run = 0; run < 200; ++run) {
        fs::path data = root / ("run" + std::to_string(run));
        nlohmann::json committed;
        {
            KilledRun child(data, script);
            committed = child.readSnapshotsThenKill(1 + int(rnd() % 25), int(rnd() % 4000));
        }
        ASSERT_FALSE(committed.is_null()) << "run " << run << " printed no snapshot";
        auto store = SqliteSettings::open(SqliteSettings::defaultPathIn(data.string()));
        ASSERT_TRUE(store) << "run " << run;
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << "run " << run;
        for (auto& [key, value] : committed.items()) {
            if (value.is_number_integer()) {
                EXPECT_NE(store->getInt(key, INT32_MIN), INT32_MIN) << key << " lost in run " << run;
            } else {
                EXPECT_NE(store->getString(key, "\x01"), "\x01") << key << " lost in run " << run;
            }
        }
        // A death keeps the pet's kind and name; a reset moves the birth on, never back.
        EXPECT_EQ(store->getInt("playerType", -1), committed["playerType"].get<int>()) << "run " << run;
        EXPECT_EQ(store->getString("playerName", ""), committed["playerName"].get<std::string>()) << "run " << run;
        const int64_t birth = ticksOf(store->getString("firstSaveDate", "0"));
        EXPECT_GE(birth, ticksOf(committed["firstSaveDate"].get<std::string>())) << "run " << run;
        // A reset writes every date at once, so no date of the dead pet outlives its birth.
        for (const char* key : {"lastSaveDate", "lastHungryParamUpdateDate", "lastWaterChangeDate"}) {
            const std::string stamp = store->getString(key, "");
            if (!stamp.empty()) EXPECT_GE(ticksOf(stamp), birth) << key << " older than the birth in run " << run;
        }
    }
    fs::remove_all(root);
}
