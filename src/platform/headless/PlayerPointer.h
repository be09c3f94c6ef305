#pragma once
#include <optional>
#include <string>

#include "engine/Math.h"

class DialogQueue;
class HouseAdClient;
class Engine;
class UiButton;

// Aims and makes a player's clicks for a script: where on screen a button or a point of the cage
// is, why a player could not click it there (hidden, covered by a dialog or another element, off
// the screen), and the click itself through the engine's pointer path, so that whatever would
// stop a player's finger stops the script too.
class PlayerPointer {
public:
    PlayerPointer(Engine& engine, const DialogQueue& dialogs);

    // The centre of the shown button with this command name, when a click there reaches it.
    std::optional<Vec2> aimButton(const std::string& name, std::string& why) const;
    // The screen point of a world position of the main camera, when a click there reaches the
    // cage (the button named "tap").
    std::optional<Vec2> aimTap(double x, double y, std::string& why) const;
    // The close button of the interstitial, dialog ad or ad test screen on top, when one shows.
    std::optional<Vec2> aimAdClose(const HouseAdClient* ads, std::string& why) const;
    // A press and release at a screen point.
    void click(Vec2 screen);

private:
    // Why a click at the point would not reach this button; none when it would.
    std::optional<std::string> blocked(Vec2 screen, const UiButton& target) const;

    Engine& engine;
    const DialogQueue& dialogs;
};
