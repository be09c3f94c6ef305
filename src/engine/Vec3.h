/*
 * Value arithmetic on three floats, in which z counts fully in sums, length and distance; xy()
 * drops it.
 */
#pragma once
#include <cmath>

#include "engine/Vec2.h"

// A point in world space; the game lives in its x-y plane.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    // With z left out the point lies at z = 0, so two numbers are enough in the plane.
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec2 xy() const { return {x, y}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
};
