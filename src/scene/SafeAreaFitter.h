#pragma once
#include "engine/Component.h"

class RectTransform;

// Keeps an interface rectangle's anchors inside the part of the screen clear of notches.
class SafeAreaFitter : public Behaviour<SafeAreaFitter> {
public:
    RectTransform* target = nullptr;

    void awake() override;
};
