#include "platform/desktop/XdgUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "engine/Debug.h"

extern char** environ;

bool XdgUrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        Debug::logError("refused to open a non-web address");
        return false;
    }
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::logError(std::string("could not start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // xdg-open hands the address on and exits quickly; reap it so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
