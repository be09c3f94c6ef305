#pragma once
#include <functional>
#include <string>

#include "engine/Component.h"

// A clickable element; its rectangle is its RectTransform's. `command` names it for the driver.
class UiButton : public Behaviour<UiButton> {
public:
    std::function<void()> onClick;
    std::string command;
    bool interactable = true;
    void press() {
        if (interactable && onClick) onClick();
    }
};
