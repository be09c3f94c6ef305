#pragma once
#include <functional>
#include <string>

// The debug log. Where lines go is decided by the app (stderr and a file, or driver events).
class Debug {
public:
    enum class Level { Info, Error };
    using Sink = std::function<void(Level, const std::string&)>;

    static void log(const std::string& text);
    static void logError(const std::string& text);
    // Replaces the sink; returns the previous one. With no sink, lines go to stderr.
    static Sink setSink(Sink sink);
};
