/*
 * A play call sets the direction and snaps alpha to the starting end; update then moves it by
 * deltaTime / duration until it reaches 0 or 1, where it is clamped and the direction returns to
 * 0.
 */
#include "engine/ui/FadeTween.h"

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

void FadeTween::playForward() {
    direction = 1;
    if (auto* rt = object().getComponent<RectTransform>()) rt->alpha = 0;
}

void FadeTween::playReverse() {
    direction = -1;
    if (auto* rt = object().getComponent<RectTransform>()) rt->alpha = 1;
}

void FadeTween::update() {
    if (direction == 0) return;
    auto* rt = object().getComponent<RectTransform>();
    if (!rt) return;
    float dt = engine().deltaTime();
    float step = duration > 0 ? dt / duration : 1.0f;
    rt->alpha += step * float(direction);
    if (rt->alpha >= 1) rt->alpha = 1, direction = 0;
    else if (rt->alpha <= 0) rt->alpha = 0, direction = 0;
}
