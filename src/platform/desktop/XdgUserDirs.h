#pragma once
#include <optional>
#include <string>

// The user's special folders as the freedesktop user-dirs file names them.
class XdgUserDirs {
public:
    // The Pictures folder: XDG_PICTURES_DIR of ~/.config/user-dirs.dirs (or of $XDG_CONFIG_HOME),
    // else that variable from the environment, else ~/Pictures. It may not exist yet.
    static std::string picturesFolder();
    // The value a user-dirs file gives a variable (lines like XDG_PICTURES_DIR="$HOME/Pictures"),
    // as an absolute path; none when the file does not set it usably. A folder set to the home
    // folder itself means the folder is turned off, which is none too.
    static std::optional<std::string> parse(const std::string& fileText, const std::string& variable,
                                            const std::string& home);
};
