#pragma once
#include <optional>
#include <string>

#include "engine/backend/Backend.h"

// Something drawn above everything and served input first, such as the modal dialogs.
class Overlay {
public:
    virtual ~Overlay() = default;
    // True when the overlay took the event (the scene then does not see it).
    virtual bool handlePointer(const PointerEvent& event, int screenWidth, int screenHeight) = 0;
    virtual bool handleEscape() = 0;
    virtual void draw(Backend& backend) = 0;
    // What of it covers this screen point, in a few words, so that a script can say why a click
    // there would not reach the game; none where it lets clicks through.
    virtual std::optional<std::string> coverAt(Vec2 /*point*/, int /*screenWidth*/, int /*screenHeight*/) const {
        return std::nullopt;
    }
};
