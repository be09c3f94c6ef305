#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/FreshOnCopy.h"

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
    // This object's rectangle and its parent's, found again only when the tree changes.
    struct Found {
        uint64_t treeVersion = 0;
        RectTransform* target = nullptr;
        const RectTransform* parent = nullptr;
    };
    FreshOnCopy<Found> found;
};
