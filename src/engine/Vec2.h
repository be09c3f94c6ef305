/*
 * Plain value arithmetic on two floats: the operators return new vectors, and distance is the
 * length of the difference.
 */
#pragma once
#include <cmath>

// A point or direction in the plane.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison without a tolerance, so rounding can make nearly equal points differ.
    bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
};
