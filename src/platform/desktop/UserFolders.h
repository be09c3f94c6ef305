#pragma once
#include <string>

// The game's folders in the user's home, after the XDG base directory rules: each is the
// variable's folder (or its usual place under HOME) with "hamster" appended.
class UserFolders {
public:
    static std::string data();    // saved settings: ~/.local/share/hamster
    static std::string state();   // the log: ~/.local/state/hamster
    static std::string cache();   // pictures rasterised once: ~/.cache/hamster
};
