#pragma once
#include <string>
#include <vector>

class Backend;
class DialogQueue;
class Engine;

// Commands played in the real window, as a player's clicks (wait S, button NAME, tap X Y,
// answer positive|negative|close, screenshot PATH, background, foreground, quit). Used for QA runs under Xvfb.
class WindowScript {
public:
    WindowScript(Engine& engine, DialogQueue& dialogs, Backend& backend);
    bool load(const std::string& path);
    void screenshotAt(double seconds, const std::string& path);
    // Runs the commands that are due at this moment of the run.
    void beforeFrame(double elapsedSeconds);
    bool finished() const { return done; }
    bool failed() const { return error; }

private:
    bool execute(const std::string& line, double now);
    void click(float x, float y);
    void capture(const std::string& path);

    Engine& engine;
    DialogQueue& dialogs;
    Backend& backend;
    std::vector<std::string> lines;
    size_t next = 0;
    double resumeAt = 0;
    double shotAt = -1;
    std::string shotPath;
    bool hasScript = false;
    bool done = false;
    bool error = false;
};
