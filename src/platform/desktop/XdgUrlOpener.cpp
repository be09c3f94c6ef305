/*
 * Hands a web address or a folder to xdg-open after checking it, without waiting for the program.
 * True means that xdg-open was started, not that anything was shown.
 */
#include "platform/desktop/XdgUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/Debug.h"

extern char** environ;

bool XdgUrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        Debug::logError("refused to open a non-web address");
        return false;
    }
    return spawn(url);
}

bool XdgUrlOpener::openFolder(const std::string& path) {
    std::error_code ec;
    bool plain = !path.empty() && path[0] == '/';
    // Rejects control characters; read as unsigned, the bytes of UTF-8 names are above 0x7F and
    // pass.
    for (unsigned char c : path) plain = plain && c >= 0x20 && c != 0x7F;
    if (!plain || !std::filesystem::is_directory(path, ec)) {
        Debug::logError("refused to open " + path + ": not a folder");
        return false;
    }
    return spawn(path);
}

bool XdgUrlOpener::spawn(const std::string& argument) {
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so rc and not errno is described.
    if (rc != 0) {
        Debug::logError(std::string("could not start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // xdg-open hands the address on and exits quickly; reap it so no zombie is left behind.
    std::thread([pid] {
        int status = 0;
        // Blocks only this detached thread, which holds its own copy of the pid.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}
