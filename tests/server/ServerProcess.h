/*
 * Starts the server binary as a child process and learns its port from the first line it prints.
 * The constructor returns once that line has been read or the child's output has ended, so a test
 * can connect at once if port is above 0. The destructor kills and reaps a child that is still
 * running, so none outlives its object.
 */
#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable; it passes the test's environment on to
// the child.
extern char** environ;

// The notice-server program started as a child, for the tests that kill or share it.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& store, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {NOTICE_SERVER_BINARY, "serve", "--listen", "127.0.0.1:0", "--store", store};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers lead into the strings of args, so args must not change from here until
        // the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its copy of the write end; otherwise the read below would never
        // see the end of the output if the child died without printing a line.
        close(out[1]);
        // The first line names the address: "listening on http://127.0.0.1:PORT/".
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
        close(out[0]);
        // The last colon is the one before the port, after those of the scheme. stoi stops at the
        // closing slash, so \"8080/\" gives 8080.
        auto colon = line.rfind(':');
        if (colon != std::string::npos) port = (unsigned short)std::stoi(line.substr(colon + 1));
    }
    ~ServerProcess() {
        // A pid of -1 must not reach kill(), which would take it to mean every process it may
        // signal.
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The exit status after the signal, or -1.
    int signalAndWait(int sig) {
        if (pid <= 0) return -1;
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        // The child has been reaped and its number may be given to another process, so the
        // destructor must not signal it again.
        pid = -1;
        // A death by signal is reported the way shells do it: SIGKILL, number 9, gives 137.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_t pid = -1;
    unsigned short port = 0;
};
