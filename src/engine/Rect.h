/*
 * Holds a rectangle as corner and size, with a point test.
 */
#pragma once
#include "engine/Vec2.h"

// An axis-aligned rectangle: its corner and size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    // Edges count as inside: with x 2 and width 3, both 2 and 5 pass.
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};
