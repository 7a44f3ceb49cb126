#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// Two single-precision floats; all arithmetic stays in single precision so that
// simulation results are the same on every build. A vector times a double
// rounds the number to single precision first, then multiplies: v * a * b is
// (v * float(a)) * float(b), evaluated as written, never v * float(a * b).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(double s) const {
        const float f = static_cast<float>(s);
        return {x * f, y * f};
    }
    constexpr Vector2 operator*(Vector2 o) const { return {x * o.x, y * o.y}; }
    // Divides by the number rounded to single precision.
    constexpr Vector2 operator/(double s) const {
        const float f = static_cast<float>(s);
        return {x / f, y / f};
    }
    constexpr Vector2 operator/(Vector2 o) const { return {x / o.x, y / o.y}; }
    Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(double s) { return *this = *this * s; }
    Vector2& operator/=(double s) { return *this = *this / s; }
    constexpr bool operator==(const Vector2&) const = default;

    float length_squared() const { return x * x + y * y; }
    float length() const { return std::sqrt(length_squared()); }
    float dot(Vector2 o) const { return x * o.x + y * o.y; }
    float cross(Vector2 o) const { return x * o.y - y * o.x; }
    float distance_to(Vector2 o) const { return (*this - o).length(); }
    float distance_squared_to(Vector2 o) const { return (*this - o).length_squared(); }
    float angle() const { return std::atan2(y, x); }
    float angle_to_point(Vector2 o) const { return (o - *this).angle(); }
    // A zero vector stays zero.
    Vector2 normalized() const {
        float l = length_squared();
        if (l == 0.0f) return {};
        l = std::sqrt(l);
        return {x / l, y / l};
    }
    Vector2 rotated(float a) const {
        float s = std::sin(a), c = std::cos(a);
        return {x * c - y * s, x * s + y * c};
    }
    Vector2 lerp(Vector2 to, float w) const { return {x + (to.x - x) * w, y + (to.y - y) * w}; }
    Vector2 direction_to(Vector2 o) const { return (o - *this).normalized(); }
    Vector2 limit_length(float len) const {
        float l = length();
        if (l > 0.0f && len < l) return *this / l * len;
        return *this;
    }
    Vector2 orthogonal() const { return {y, -x}; }
    Vector2 floor() const { return {std::floor(x), std::floor(y)}; }
    static Vector2 from_angle(float a) { return {std::cos(a), std::sin(a)}; }
};

inline constexpr Vector2 operator*(double s, Vector2 v) {
    return v * s;
}

struct Vector2i {
    int32_t x = 0;
    int32_t y = 0;
    constexpr Vector2i() = default;
    constexpr Vector2i(int32_t x_, int32_t y_) : x(x_), y(y_) {}
    constexpr Vector2i operator+(Vector2i o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2i operator-(Vector2i o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2i operator*(int32_t s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2i&) const = default;
};

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    constexpr bool operator==(const Vector3&) const = default;
};

struct Vector3i {
    int32_t x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vector3i&) const = default;
};

struct Rect2 {
    Vector2 position;
    Vector2 size;
    constexpr bool operator==(const Rect2&) const = default;
    bool has_point(Vector2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    Vector2 end() const { return position + size; }
    // Both have area in common (touching edges do not count).
    bool intersects(const Rect2& b) const {
        return position.x < b.position.x + b.size.x && b.position.x < position.x + size.x &&
               position.y < b.position.y + b.size.y && b.position.y < position.y + size.y;
    }
};

struct Rect2i {
    Vector2i position;
    Vector2i size;
    constexpr bool operator==(const Rect2i&) const = default;
    bool has_point(Vector2i p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x &&
               p.y < position.y + size.y;
    }
    // The overlap of both; empty (zero size) where they do not meet.
    Rect2i intersection(Rect2i b) const {
        int x0 = std::max(position.x, b.position.x), y0 = std::max(position.y, b.position.y);
        int x1 = std::min(position.x + size.x, b.position.x + b.size.x);
        int y1 = std::min(position.y + size.y, b.position.y + b.size.y);
        return Rect2i{{x0, y0}, {std::max(0, x1 - x0), std::max(0, y1 - y0)}};
    }
};

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    Color lerp(Color to, float w) const {
        return {r + (to.r - r) * w, g + (to.g - g) * w, b + (to.b - b) * w, a + (to.a - a) * w};
    }
    Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // "#rrggbb" or "#rrggbbaa" (the "#" is optional); anything else gives `fallback`.
    static Color html(const char* text, Color fallback);
    static Color html(const char* text) { return html(text, Color()); }
    // A hexadecimal code as `html` reads it, or a CSS colour name in any
    // case ("orange", "DarkRed"); anything else gives `fallback`.
    static Color from_text(const char* text, Color fallback);
};

}  // namespace engine
