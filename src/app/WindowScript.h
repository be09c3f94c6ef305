#pragma once
#include <string>
#include <vector>

#include "platform/headless/ScriptCommand.h"

class Backend;
class DialogQueue;
class HouseAdClient;
class Engine;

// Driver commands played in the real window as a player's clicks (frames N, wait S, button NAME,
// tap X Y, answer positive|negative|close, screenshot PATH, background, foreground, quit). Used for QA runs under Xvfb.
// The script is read and checked whole before the window opens.
class WindowScript {
public:
    // Reads and checks a script; false with the reason when a line is not a command the window
    // can play.
    bool load(const std::string& path, std::string& error);
    // A screenshot after this many seconds, whatever the script does (--screenshot).
    void screenshotAt(double seconds, const std::string& path);

    void attach(Engine& engine, DialogQueue& dialogs, Backend& backend);
    // The ads `ad close` closes; without them it fails.
    void attachAds(const HouseAdClient& ads) { this->ads = &ads; }
    // Runs the commands that are due at this moment of the run.
    void beforeFrame(double elapsedSeconds);
    bool finished() const { return done; }
    bool failed() const { return error; }

private:
    bool execute(const ScriptCommand& command, double now);
    bool press(const ScriptCommand& command);
    void capture(const std::string& path);

    Engine* engine = nullptr;
    DialogQueue* dialogs = nullptr;
    const HouseAdClient* ads = nullptr;
    Backend* backend = nullptr;
    std::vector<ScriptCommand> commands;
    size_t next = 0;
    double resumeAt = 0;
    uint64_t resumeAtFrame = 0;
    uint64_t frame = 0;
    double shotAt = -1;
    std::string shotPath;
    bool capturing = false;   // a screenshot waits for its frame before the next command runs
    bool hasScript = false;
    bool done = false;
    bool error = false;
};
