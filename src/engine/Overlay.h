#pragma once
#include <optional>
#include <string>

#include "engine/backend/Backend.h"

class Engine;

// Something drawn above everything and served input first, such as the modal dialogs. An overlay
// and the engine it is added to may end in either order: each lets go of the other as it ends.
class Overlay {
public:
    Overlay() = default;
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;
    virtual ~Overlay();
    // True when the overlay took the event (the scene then does not see it).
    virtual bool handlePointer(const PointerEvent& event, int screenWidth, int screenHeight) = 0;
    virtual bool handleEscape() = 0;
    virtual void draw(Backend& backend) = 0;
    // Gives back what it made with the backend it drew on; the engine calls it as it goes, while
    // that backend (the engine's frame recorder) still exists, whoever outlives whom.
    virtual void releaseTextures() = 0;

    // What of it covers this screen point, in a few words, so that a script can say why a click
    // there would not reach the game; none where it lets clicks through.
    virtual std::optional<std::string> coverAt(Vec2 /*point*/, int /*screenWidth*/, int /*screenHeight*/) const {
        return std::nullopt;
    }

private:
    friend class Engine;
    Engine* addedTo = nullptr;
};
