#pragma once

// An RGBA colour, each component nominally 0 to 1.
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    bool operator==(const Color&) const = default;
    // Colours compare equal when their squared distance is below 1e-10.
    bool approxEquals(Color o) const {
        Color d = *this - o;
        return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
    }
    Color clamped() const;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// An opacity an 8-bit pixel can show: below half a step it rounds to nothing.
inline bool showsOnScreen(float alpha) { return alpha * 255.0f >= 0.5f; }
inline Color Color::clamped() const { return {clamp01(r), clamp01(g), clamp01(b), clamp01(a)}; }
