/*
 * Finds the screen point a player would press for a button, a spot in the world or an ad's close
 * button, and gives a reason when it cannot be reached. The aim methods press nothing: they return
 * a point, or none with why filled in, and click then delivers it. A point is worked out from the
 * present layout and dialogs, so it should be used before these change.
 */
#include "platform/headless/PlayerPointer.h"

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "platform/DialogQueue.h"
#include "platform/desktop/HouseAdClient.h"

PlayerPointer::PlayerPointer(Engine& e, const DialogQueue& d) : engine(e), dialogs(d) {}

std::optional<std::string> PlayerPointer::blocked(Vec2 p, const UiButton& target) const {
    // The right and bottom edges are outside: on a screen 540 wide, x = 539.5 passes and 540 does
    // not.
    if (p.x < 0 || p.y < 0 || p.x >= float(engine.screenWidth()) || p.y >= float(engine.screenHeight()))
        return std::string("off the screen");
    // While a dialog is open its overlay takes every pointer event.
    if (dialogs.oldest()) return std::string("covered by a dialog");
    if (std::optional<std::string> cover = engine.overlayCoverAt(p)) return "covered by " + *cover;
    UiHit hit = engine.uiHitAt(p);
    // The engine's own hit test decides: the way is free only if the target's object is what gets
    // hit. The checks after this one merely choose the wording of the refusal.
    if (hit.element == &target.object()) return std::nullopt;
    if (!target.interactable) return std::string("not interactable now");
    if (!hit.element) return std::string("not on a canvas");
    if (hit.button && !hit.button->command.empty()) return "covered by button " + hit.button->command;
    return "covered by " + hit.element->name;
}

std::optional<Vec2> PlayerPointer::aimButton(const std::string& name, std::string& why) const {
    // A first pass over all objects, shown or not, tells a name that does not exist from a button
    // that cannot be pressed now.
    bool exists = false;
    for (const auto& o : engine.allObjects())
        for (UiButton* b : o->getComponents<UiButton>())
            if (!o->isDestroyed() && b->command == name) exists = true;
    if (!exists) {
        why = "no button " + name;
        return std::nullopt;
    }
    std::optional<std::string> reason;
    for (UiButton* b : engine.findAll<UiButton>()) {
        if (!b->enabled || b->command != name) continue;
        auto* rt = b->object().getComponent<RectTransform>();
        // This reason stands when the button has no RectTransform and so no place to aim at.
        std::optional<std::string> stop = std::string("not on a canvas");
        Vec2 centre;
        if (rt) {
            Rect r = rt->screenRect();
            centre = Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
            stop = blocked(centre, *b);
        }
        // Several buttons may share a command; the first one that can be reached wins, even if
        // earlier copies were blocked.
        if (!stop) return centre;
        // The first shown copy's reason is the one to give (the menu and the screen share a name).
        if (!reason) reason = stop;
    }
    // With no reason collected, no enabled copy was found among the engine's buttons, hence
    // "hidden".
    why = "button " + name + " is " + reason.value_or("hidden");
    return std::nullopt;
}

std::optional<Vec2> PlayerPointer::aimTap(double x, double y, std::string& why) const {
    Camera* camera = Camera::main();
    if (!camera) {
        why = "no main camera to tap through";
        return std::nullopt;
    }
    const std::string where = "tap " + std::to_string(x) + " " + std::to_string(y);
    UiButton* area = nullptr;
    for (UiButton* b : engine.findAll<UiButton>())
        if (b->enabled && b->command == "tap") {
            area = b;
            break;
        }
    if (!area) {
        why = where + ": the cage cannot be tapped now (no tap area shown)";
        return std::nullopt;
    }
    // The world point, on the plane z = 0, is turned into screen coordinates because both the
    // blocking test and click work in those.
    Vec2 screen = camera->worldToScreen(Vec3(float(x), float(y), 0));
    if (std::optional<std::string> stop = blocked(screen, *area)) {
        why = where + " is " + *stop;
        return std::nullopt;
    }
    return screen;
}

std::optional<Vec2> PlayerPointer::aimAdClose(const HouseAdClient* ads, std::string& why) const {
    // A dialog stands above the ads and takes the click first.
    if (dialogs.oldest()) {
        why = "the ad's close button is covered by a dialog";
        return std::nullopt;
    }
    // A null ads client counts as no ad showing.
    std::optional<Rect> button = ads ? ads->closeButton(engine.screenWidth(), engine.screenHeight()) : std::nullopt;
    if (!button) {
        why = "no interstitial or dialog ad is showing";
        return std::nullopt;
    }
    return Vec2{button->x + button->width * 0.5f, button->y + button->height * 0.5f};
}

// Down and Up come at the same point with nothing between them, so the press cannot turn into a
// drag.
void PlayerPointer::click(Vec2 screen) {
    engine.deliverPointer({PointerEvent::Kind::Down, screen});
    engine.deliverPointer({PointerEvent::Kind::Up, screen});
}
