/*
 * Finds the Pictures folder by trying the user-dirs file, then the environment, then a fixed name
 * under the home folder. A source that gives no usable answer falls through to the next, and paths
 * are compared without trailing slashes.
 */
#include "platform/desktop/XdgUserDirs.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The file is written for a shell: a quoted value, "$HOME/" or "/" first, with \ escaping a character.
std::optional<std::string> unquote(const std::string& value, const std::string& home) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
    std::string inner = value.substr(1, value.size() - 2), out;
    // With home /home/u, "$HOME/Pics" becomes /home/u/Pics. The check after the fifth character
    // keeps a name such as $HOMES from matching.
    if (inner.rfind("$HOME", 0) == 0 && (inner.size() == 5 || inner[5] == '/')) {
        out = home;
        inner.erase(0, 5);
    } else if (inner.empty() || inner[0] != '/') {
        return std::nullopt;
    }
    for (size_t i = 0; i < inner.size(); ++i) {
        // An escaped character is taken literally, so \$ gives $. A bare quote, dollar or backtick
        // would mean something to a shell, so the value is refused.
        if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
        else if (inner[i] == '"' || inner[i] == '$' || inner[i] == '`') return std::nullopt;
        out += inner[i];
    }
    return out;
}
}  // namespace

std::optional<std::string> XdgUserDirs::parse(const std::string& fileText, const std::string& variable,
                                              const std::string& home) {
    std::optional<std::string> found;
    std::istringstream in(fileText);
    for (std::string line; std::getline(in, line);) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // Including the "=" keeps a longer variable name with the same beginning from matching.
        if (line.compare(start, variable.size() + 1, variable + "=") != 0) continue;
        std::string value = line.substr(start + variable.size() + 1);
        // For a blank value the search gives npos, and npos + 1 is 0, so everything is erased and
        // unquote() refuses the empty text.
        value.erase(value.find_last_not_of(" \t\r") + 1);
        // As in a shell, a later line wins.
        found = unquote(value, home);
    }
    if (found && withoutTrailingSlashes(*found) == withoutTrailingSlashes(home)) return std::nullopt;
    if (found) found = withoutTrailingSlashes(*found);
    return found;
}

std::string XdgUserDirs::picturesFolder() {
    const std::string home = withoutTrailingSlashes(env("HOME").empty() ? "/" : env("HOME"));
    const std::string configHome = env("XDG_CONFIG_HOME").empty() ? home + "/.config" : env("XDG_CONFIG_HOME");
    std::ifstream file(configHome + "/user-dirs.dirs");
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        if (auto dir = parse(text.str(), "XDG_PICTURES_DIR", home)) return *dir;
    }
    const std::string fromEnv = env("XDG_PICTURES_DIR");
    // The environment's value follows the same rules: it must be absolute and not the home folder
    // itself.
    if (!fromEnv.empty() && fromEnv[0] == '/' && withoutTrailingSlashes(fromEnv) != home)
        return withoutTrailingSlashes(fromEnv);
    return home + "/Pictures";
}
