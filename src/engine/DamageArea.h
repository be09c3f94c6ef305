#pragma once
#include <vector>

#include "engine/DrawCommand.h"
#include "engine/Rect.h"

// The part of the screen whose pixels may differ between two frames of draw calls. A backend that
// keeps its picture between frames redraws and presents only this part, which is what lets a
// sleeping pet cost a few small rectangles a second instead of whole frames.
//
// Calls are compared in order: wherever the two frames' calls differ, both the old and the new
// call's footprint is damaged, and every call past the end of the shorter frame. A pixel outside
// all of those is covered by the same calls in the same order in both frames, so it is unchanged.
class DamageArea {
public:
    // Whole pixels, inside the screen; empty (zero width) when nothing changed. A changed viewport
    // changes what every later call may touch, so it damages the whole screen.
    static Rect between(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after,
                        int screenWidth, int screenHeight);
    // The pixels one call may touch, given the viewport it is clipped to (whole pixels, with a
    // margin for the renderer's rounding and soft edges).
    static Rect footprint(const DrawCommand& command, const Rect& viewport);
};
