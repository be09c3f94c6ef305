#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/FreshOnCopy.h"
#include "engine/Math.h"

class Camera;
class RectTransform;

// Keeps an interface rectangle on the part of its parent that the main camera draws, so the
// texts and buttons on it stay on the cage picture instead of drifting out onto the bars of a
// window wider or taller than the design. Refitted every frame, as the window can change size.
class CameraAreaFitter : public Behaviour<CameraAreaFitter> {
public:
    void start() override;
    void update() override;

private:
    void fit();
    // This object's rectangle and its parent's, found again only when the tree changes; and what
    // the last fit was made from, so that a frame in which none of it moved fits nothing.
    struct Found {
        uint64_t treeVersion = 0;
        RectTransform* target = nullptr;
        const RectTransform* parent = nullptr;
        bool fitted = false;
        const Camera* camera = nullptr;
        Rect viewport;   // the camera's, normalised: with the screen's size it gives the view
        int screenWidth = 0, screenHeight = 0;
        uint64_t fittedAt = 0;   // the interface clock's reading up to which the fit is known to hold
    };
    FreshOnCopy<Found> found;
};
