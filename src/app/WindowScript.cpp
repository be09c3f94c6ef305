/*
 * Plays a list of parsed commands against the running game, a frame at a time. load() fills the
 * list, attach() must then supply the engine, dialogs and backend before the first command runs,
 * and beforeFrame() executes whatever has fallen due. Nothing here blocks: waits move a time or
 * frame threshold, and a screenshot holds the list back until its picture is handled. A command
 * that fails sets both error and done, which ends the playing.
 */
#include "app/WindowScript.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "platform/DialogQueue.h"
#include "platform/headless/PlayerPointer.h"

namespace {
bool playableInWindow(ScriptCommand::Verb verb) {
    using Verb = ScriptCommand::Verb;
    switch (verb) {
        case Verb::Frames:
        case Verb::Wait:
        case Verb::Button:
        case Verb::Tap:
        case Verb::Answer:
        case Verb::Screenshot:
        case Verb::Background:
        case Verb::Foreground:
        case Verb::Ad:
        case Verb::Quit: return true;
        default: return false;
    }
}
}  // namespace

bool WindowScript::load(const std::string& path, std::string& problem) {
    if (!ScriptCommand::parseFile(path, commands, problem)) return false;
    for (const ScriptCommand& c : commands)
        if (!playableInWindow(c.verb)) {
            problem = path + ": " + ScriptCommand::verbName(c.verb) + " cannot be played in the window: " + c.line;
            return false;
        }
    // Set only once every verb has passed; beforeFrame() plays nothing without it, so a refused
    // script leaves no half-run game.
    hasScript = true;
    return true;
}

void WindowScript::screenshotAt(double seconds, const std::string& path) {
    shotAt = seconds;
    shotPath = path;
}

void WindowScript::attach(Engine& e, DialogQueue& d, Backend& b) {
    engine = &e;
    dialogs = &d;
    backend = &b;
}

void WindowScript::capture(const std::string& path) {
    capturing = true;
    // The picture is saved later, when the engine calls this hook, so the path is captured by
    // value. Until then capturing stays true and beforeFrame() starts no other command.
    engine->beforePresent = [this, path] {
        if (!backend->savePng(path)) {
            Debug::logError("could not write the screenshot " + path);
            error = true;
            done = true;
        } else {
            Debug::log("screenshot " + path);
        }
        capturing = false;
        engine->beforePresent = nullptr;
    };
}

bool WindowScript::press(const ScriptCommand& c) {
    PlayerPointer pointer(*engine, *dialogs);
    std::string why;
    std::optional<Vec2> at = c.verb == ScriptCommand::Verb::Button ? pointer.aimButton(c.word, why)
                             : c.verb == ScriptCommand::Verb::Ad   ? pointer.aimAdClose(ads, why)
                                                                    : pointer.aimTap(c.x, c.y, why);
    // An empty result means there was no spot to click, and why holds the reason.
    if (!at) {
        Debug::logError("window script: " + why);
        return false;
    }
    pointer.click(*at);
    return true;
}

bool WindowScript::execute(const ScriptCommand& c, double now) {
    using Verb = ScriptCommand::Verb;
    switch (c.verb) {
        // With frame at 10, a count of 5 sets 15, so the next command runs in frame 15. A count of
        // 0 lets it run in this same frame.
        case Verb::Frames: resumeAtFrame = frame + c.count; return true;
        case Verb::Wait: resumeAt = now + c.seconds; return true;
        case Verb::Button:
        case Verb::Tap:
        case Verb::Ad: return press(c);
        case Verb::Answer:
            if (dialogs->answer(c.answer)) return true;
            Debug::logError("window script: no dialog open to answer");
            return false;
        case Verb::Screenshot: capture(c.word); return true;
        // As when the player minimises the window and brings it back.
        case Verb::Background: engine->applicationPause(true); return true;
        case Verb::Foreground: engine->applicationPause(false); return true;
        case Verb::Quit: done = true; return true;
        default: return false;   // refused by load()
    }
}

void WindowScript::beforeFrame(double now) {
    ++frame;
    // There is one hook for pictures, so a timed shot waits while a script's own is pending.
    // Setting shotAt back to -1 makes it happen once.
    if (shotAt >= 0 && now >= shotAt && !capturing) {
        capture(shotPath);
        shotAt = -1;
    }
    // A screenshot shows the state its command found: the next command waits for the picture.
    while (hasScript && !done && !capturing && now >= resumeAt && frame >= resumeAtFrame && next < commands.size())
        if (!execute(commands[next++], now)) {
            error = true;
            done = true;
        }
    // The thresholds are checked here too, so a script ending in a wait of 2 seconds stays open
    // for them, and a last screenshot is written before the run counts as finished.
    if (hasScript && next >= commands.size() && now >= resumeAt && frame >= resumeAtFrame && !capturing) done = true;
}
