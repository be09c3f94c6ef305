#pragma once
#include "engine/Component.h"

// Fades its element's opacity: forward to fully shown, in reverse to transparent.
class FadeTween : public Behaviour<FadeTween> {
public:
    float duration = 0.3f;
    void playForward();
    void playReverse();
    void update() override;

private:
    int direction = 0;
};
