#include "app/WindowScript.h"

#include <fstream>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "platform/DialogQueue.h"

WindowScript::WindowScript(Engine& e, DialogQueue& d, Backend& b) : engine(e), dialogs(d), backend(b) {}

bool WindowScript::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Debug::logError("cannot read window script " + path);
        return false;
    }
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    hasScript = true;
    return true;
}

void WindowScript::screenshotAt(double seconds, const std::string& path) {
    shotAt = seconds;
    shotPath = path;
}

void WindowScript::capture(const std::string& path) {
    Backend* b = &backend;
    Engine* e = &engine;
    engine.beforePresent = [b, e, path] {
        if (!b->savePng(path)) Debug::logError("could not write " + path);
        else Debug::log("screenshot " + path);
        e->beforePresent = nullptr;
    };
}

void WindowScript::click(float x, float y) {
    engine.deliverPointer({PointerEvent::Kind::Down, {x, y}});
    engine.deliverPointer({PointerEvent::Kind::Up, {x, y}});
}

bool WindowScript::execute(const std::string& line, double now) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "wait") {
        double s = 0;
        in >> s;
        resumeAt = now + s;
    } else if (cmd == "button") {
        std::string name;
        in >> name;
        for (UiButton* b : engine.findAll<UiButton>()) {
            if (b->command != name) continue;
            Rect r = b->object().getComponent<RectTransform>()->screenRect();
            click(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
            return true;
        }
        Debug::logError("no button " + name);
        return false;
    } else if (cmd == "tap") {
        float x = 0, y = 0;
        in >> x >> y;
        Camera* cam = Camera::main();
        if (!cam) return false;
        Vec2 s = cam->worldToScreen({x, y, 0});
        click(s.x, s.y);
    } else if (cmd == "answer") {
        std::string a;
        in >> a;
        auto answer = a == "positive" ? DialogQueue::Answer::Positive
                      : a == "negative" ? DialogQueue::Answer::Negative : DialogQueue::Answer::Close;
        return dialogs.answer(answer);
    } else if (cmd == "screenshot") {
        std::string path;
        in >> path;
        capture(path);
    } else if (cmd == "background" || cmd == "foreground") {
        engine.applicationPause(cmd == "background");
    } else if (cmd == "quit") {
        done = true;
    } else {
        Debug::logError("unknown window command " + cmd);
        return false;
    }
    return true;
}

void WindowScript::beforeFrame(double now) {
    if (shotAt >= 0 && now >= shotAt) {
        capture(shotPath);
        shotAt = -1;
    }
    while (hasScript && !done && now >= resumeAt && next < lines.size()) {
        if (!execute(lines[next++], now)) {
            error = true;
            done = true;
        }
    }
    if (hasScript && next >= lines.size() && now >= resumeAt && !engine.beforePresent) done = true;
}
