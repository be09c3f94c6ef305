/*
 * Plays the frames of the current state on the first SpriteRenderer found in the object or its
 * children. A trigger enters a state and shows frame 0 at once; update then derives the frame from
 * the time spent in it.
 */
#include "engine/Animator.h"

#include "engine/Engine.h"
#include "engine/SpriteRenderer.h"

SpriteRenderer* Animator::target() { return object().getComponentInChildren<SpriteRenderer>(); }

void Animator::enter(const std::string& name) {
    state = name;
    // The change count does not move when only the state does, so the cached clip must be dropped
    // here.
    found.value.valid = false;
}

const Animator::Clip* Animator::clip() {
    Found& f = found.value;
    if (!f.valid || f.changes != states.changeCount()) {
        auto it = states.find(state);
        f.clip = it == states.end() ? nullptr : &it->second;
        f.changes = states.changeCount();
        f.valid = true;
    }
    return f.clip;
}

void Animator::start() {
    if (state.empty() && !defaultState.empty()) {
        enter(defaultState);
        show(0);
    }
}

void Animator::setTrigger(const std::string& name) {
    // Counts names without a state too.
    ++triggers;
    if (!states.count(name)) return;
    enter(name);
    clock = 0;
    // Without this, show would skip frame 0 if it was already the shown number.
    shownFrame = -1;
    show(0);
}

void Animator::reshow() {
    int frame = shownFrame < 0 ? 0 : shownFrame;
    shownFrame = -1;
    show(frame);
}

void Animator::show(int frame) {
    const Clip* c = clip();
    if (!c || c->frames.empty() || frame == shownFrame) return;
    shownFrame = frame;
    if (SpriteRenderer* r = target()) r->setSprite(c->frames[size_t(frame)]);
}

void Animator::update() {
    const Clip* c = clip();
    if (!c || c->frames.size() < 2) return;
    clock += engine().deltaTime();
    int n = int(c->frames.size());
    // At 6 frames a second, 0.5 s gives frame 3; with two frames that is frame 1, looping or held.
    int frame = int(clock * c->framesPerSecond);
    frame = c->loop ? frame % n : (frame < n ? frame : n - 1);
    show(frame);
}
