#include "platform/desktop/UserFolders.h"

#include <cstdlib>

namespace {
std::string folder(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    // The rules ignore a relative path, as they do an empty one.
    if (xdg && *xdg == '/') return std::string(xdg) + "/hamster";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + underHome + "/hamster";
}
}  // namespace

std::string UserFolders::data() { return folder("XDG_DATA_HOME", ".local/share"); }
std::string UserFolders::state() { return folder("XDG_STATE_HOME", ".local/state"); }
std::string UserFolders::cache() { return folder("XDG_CACHE_HOME", ".cache"); }
