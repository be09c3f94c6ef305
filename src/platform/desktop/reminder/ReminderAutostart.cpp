/*
 * Keeps one autostart desktop entry per data folder, named by a hash of the folder's absolute
 * path. install() builds the whole text first and touches the disk only if the stored entry
 * differs, going through a temporary file and a rename. remove() derives the same name again, so
 * both must be given the same folder.
 */
#include "platform/desktop/reminder/ReminderAutostart.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Debug.h"

namespace {
// The result is part of a file name on disk: with a different hash, remove() would no longer find
// entries installed earlier.
std::string hexHash(const std::string& text) {
    uint64_t h = 1469598103934665603ull;   // FNV-1a: short, stable names, no crypto needed
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminating zero. Padding keeps leading zeros, so names have one
    // length.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// Makes different spellings agree: "/a/./b/../c" becomes "/a/c". Links are not resolved and a
// trailing slash survives, so "/a" and "/a/" still hash differently. On an error the path is used
// as given.
std::string absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// A file that cannot be opened reads as empty, which never equals an entry's text, so install()
// goes on to write it.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    if (in) s << in.rdbuf();
    return s.str();
}
}  // namespace

std::string ReminderAutostart::folder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The variable counts only when it holds an absolute path.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/autostart";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/autostart";
}

std::string ReminderAutostart::entryPath(const std::string& dataDir) {
    return folder() + "/hamster-reminder-" + hexHash(absolute(dataDir)) + ".desktop";
}

std::optional<std::string> ReminderAutostart::execArgument(const std::string& argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        // The cast matters where char is signed: bytes of UTF-8 letters would be negative there
        // and be taken for control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
        // Inside quotes these four take a backslash; then the value's own escaping doubles every
        // backslash, and a percent sign is doubled so that it is no field code.
        if (c == '\\') quoted += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$') quoted += std::string("\\\\") + c;
        else if (c == '%') quoted += "%%";
        else quoted += c;
    }
    return quoted + "\"";
}

std::optional<std::string> ReminderAutostart::entryText(const std::string& helperPath, const std::string& dataDir) {
    auto exe = execArgument(absolute(helperPath));
    auto dir = execArgument(absolute(dataDir));
    if (!exe || !dir) return std::nullopt;
    std::string tryExec;
    // TryExec is a plain path and not a command line, so it gets no quotes and no doubled percent
    // signs, only the doubled backslash of a string value.
    for (char c : absolute(helperPath)) tryExec += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Hamster reminders\n"
           "Comment=Reminds you to feed your hamster and clean its cage while the game is closed\n"
           "TryExec=" + tryExec + "\n"
           "Exec=" + *exe + " --data-dir " + *dir + "\n"
           "Terminal=false\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool ReminderAutostart::install(const std::string& helperPath, const std::string& dataDir) {
    auto text = entryText(helperPath, dataDir);
    if (!text) {
        Debug::logError("the reminder helper's path cannot go into an autostart entry; reminders will not survive a log-out");
        return false;
    }
    const std::string path = entryPath(dataDir);
    if (readAll(path) == *text) return true;
    std::error_code ec;
    // An error here is not checked, since a missing folder makes the write below fail and be
    // reported there.
    std::filesystem::create_directories(folder(), ec);
    // In the same folder, so the rename replaces the entry in one step. The name does not end in
    // .desktop, so a half-written file is not taken for an entry.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << *text;
        // This also catches a file that could not be opened, because the stream is then already in
        // a failed state. The enclosing block closes the file before the rename.
        if (!out.flush()) {
            Debug::logError("could not write the autostart entry " + path);
            std::remove(tmp.c_str());
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        Debug::logError("could not write the autostart entry " + path + ": " + ec.message());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

void ReminderAutostart::remove(const std::string& dataDir) {
    // Removing an entry that does not exist is no error, and other failures are ignored.
    std::error_code ec;
    std::filesystem::remove(entryPath(dataDir), ec);
}
