#pragma once
#include <optional>
#include <string>

// The XDG autostart entry that starts the reminder helper at login while reminders are pending.
// One entry per data folder, so that two folders (a test's and the player's) never share one.
class ReminderAutostart {
public:
    ReminderAutostart() = delete;

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart.
    static std::string folder();
    static std::string entryPath(const std::string& dataDir);
    // The entry's text; none when a path cannot be written into an Exec line (a control character).
    static std::optional<std::string> entryText(const std::string& helperPath, const std::string& dataDir);
    // Writes the entry when it is missing or differs. False when it could not be written.
    static bool install(const std::string& helperPath, const std::string& dataDir);
    static void remove(const std::string& dataDir);

    // One argument of an Exec line, quoted as the desktop entry format asks.
    static std::optional<std::string> execArgument(const std::string& argument);
};
