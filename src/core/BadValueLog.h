#pragma once
#include <string>

// A stored value the game cannot use as it is (another program, a bad disk or a hand edit put
// it there). It is logged once, cut to a readable length, not each time it is read.
class BadValueLog {
public:
    // Logs "<key> holds <text>; <readAs>" unless the key's last reported value was this text.
    static void report(const std::string& key, const std::string& text, const std::string& readAs);
};
