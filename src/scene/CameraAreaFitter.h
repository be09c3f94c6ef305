#pragma once
#include "engine/Component.h"

// Keeps an interface rectangle on the part of its parent that the main camera draws, so the
// texts and buttons on it stay on the cage picture instead of drifting out onto the bars of a
// window wider or taller than the design. Refitted every frame, as the window can change size.
class CameraAreaFitter : public Behaviour<CameraAreaFitter> {
public:
    void start() override;
    void update() override;

private:
    void fit();
};
