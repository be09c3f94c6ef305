#pragma once
#include "engine/Component.h"

// Fades its element's opacity: forward to fully shown, in reverse to transparent.
class FadeTween : public Behaviour<FadeTween> {
public:
    float duration = 0.3f;
    float delay = 0.0f;
    void playForward();
    void playReverse();
    void update() override;
    bool playing() const { return direction != 0; }

private:
    int direction = 0;
    float waited = 0;
};
