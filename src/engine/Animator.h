#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"

class SpriteRenderer;

// Named states of sprite frames; a trigger switches to the state of that name.
class Animator : public Behaviour<Animator> {
public:
    struct Clip {
        std::vector<std::string> frames;
        float framesPerSecond = 6;
        bool loop = true;
    };
    std::map<std::string, Clip> states;
    std::string defaultState;

    void setTrigger(const std::string& name);
    // Shows the present frame again, after the frames of the states were swapped.
    void reshow();
    const std::string& currentState() const { return state; }
    int triggerCount() const { return triggers; }

    void start() override;
    void update() override;

private:
    void show(int frame);
    SpriteRenderer* target();
    std::string state;
    float clock = 0;
    int shownFrame = -1;
    int triggers = 0;
};
