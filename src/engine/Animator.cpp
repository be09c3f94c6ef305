#include "engine/Animator.h"

#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"

SpriteRenderer* Animator::target() { return object().getComponentInChildren<SpriteRenderer>(); }

void Animator::start() {
    if (state.empty() && !defaultState.empty()) {
        state = defaultState;
        show(0);
    }
}

void Animator::setTrigger(const std::string& name) {
    ++triggers;
    if (!states.count(name)) return;
    state = name;
    clock = 0;
    shownFrame = -1;
    show(0);
}

void Animator::reshow() {
    int frame = shownFrame < 0 ? 0 : shownFrame;
    shownFrame = -1;
    show(frame);
}

void Animator::show(int frame) {
    auto it = states.find(state);
    if (it == states.end() || it->second.frames.empty() || frame == shownFrame) return;
    shownFrame = frame;
    if (SpriteRenderer* r = target()) r->setSprite(it->second.frames[size_t(frame)]);
}

void Animator::update() {
    auto it = states.find(state);
    if (it == states.end() || it->second.frames.size() < 2) return;
    clock += engine().deltaTime();
    int n = int(it->second.frames.size());
    int frame = int(clock * it->second.framesPerSecond);
    frame = it->second.loop ? frame % n : (frame < n ? frame : n - 1);
    show(frame);
}
