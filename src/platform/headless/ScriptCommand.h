#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DialogQueue.h"

// One line of a driver script, checked and decoded. The headless driver and the window script
// read the same language through this, so a line means the same in both and a bad one is refused
// the same way, before it runs.
struct ScriptCommand {
    enum class Verb {
        Frames, Wait, ClockStep, ClockSet, Tz, Background, Foreground, Restart, Button, Kind, Panel,
        Type, Tap, Answer, Ad, Print, Quit, Screenshot
    };

    // Far beyond any scenario; a longer stretch of time is a clock step and a few frames.
    static constexpr uint64_t kMaxFrames = 1'000'000;

    Verb verb = Verb::Print;
    std::string line;      // as written, for messages
    uint64_t count = 0;    // frames N, kind N
    double seconds = 0;    // wait S; clock +S / -S (signed)
    int64_t atMicros = 0;  // clock set: UTC microseconds
    double x = 0, y = 0;   // tap X Y
    std::string word;      // button NAME, tz ZONE, panel ok|cancel, ad close, screenshot PATH
    std::string text;      // type TEXT, unescaped
    DialogQueue::Answer answer = DialogQueue::Answer::Close;

    // The command word as a script writes it ("clock" for both clock forms).
    static const char* verbName(Verb verb);

    // The command of a line; none for a blank line or a comment, and none with `error` set when
    // the line is not a command.
    static std::optional<ScriptCommand> parse(const std::string& line, std::string& error);

    // Every command of a script file, or false with the first problem (its line number included).
    static bool parseFile(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error);

    // Why a picture could not be written at this path (no such folder, not writable, a folder);
    // none when it can be.
    static std::optional<std::string> unwritablePath(const std::string& path);

    // A command's text argument: \n, \r and \\ stand for a line feed, a carriage return and a backslash.
    static std::string unescapeText(const std::string& text);
};
