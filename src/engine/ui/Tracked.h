#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

// The interface's clock: moves on every change of a field drawing reads. What was drawn at a
// reading of it still holds for everything whose fields changed no later than that.
namespace uiclock {
inline uint64_t now = 0;
// Which field changed at each of the latest readings: the one of reading r is changed[r % kKept]
// while now - r < kKept. A pass that knows where its fields are tells what changed since it last
// looked from these few, instead of asking every field it has.
inline constexpr uint64_t kKept = 64;
inline const void* changed[kKept] = {};
inline uint64_t tick(const void* field) {
    changed[++now % kKept] = field;
    return now;
}
}

// A public field of an interface component that knows when it last changed, so that drawing can
// tell "unchanged" from one number instead of comparing the values. Reads as the value; an
// assignment of an equal value changes nothing (the same bytes for plain values, so a zero's
// sign counts too).
template <class T>
class Tracked {
public:
    Tracked() = default;
    Tracked(const T& v) : v(v) {}
    Tracked(T&& v) : v(std::move(v)) {}
    Tracked(const Tracked& o) : v(o.v) {}
    Tracked& operator=(const Tracked& o) { return *this = o.v; }
    Tracked& operator=(const T& value) {
        if (!same(value)) {
            v = value;
            stamp = uiclock::tick(this);
        }
        return *this;
    }
    Tracked& operator=(T&& value) {
        if (!same(value)) {
            v = std::move(value);
            stamp = uiclock::tick(this);
        }
        return *this;
    }
    template <class U>
    Tracked& operator+=(const U& d) { return *this = T(v + d); }
    template <class U>
    Tracked& operator-=(const U& d) { return *this = T(v - d); }
    template <class U>
    Tracked& operator*=(const U& d) { return *this = T(v * d); }

    operator const T&() const { return v; }
    const T& get() const { return v; }
    const T* operator->() const { return &v; }
    // Compared and printed as the value (tests, a text matched against a word).
    friend bool operator==(const Tracked& a, const T& b) { return a.v == b; }
    friend bool operator==(const Tracked& a, const Tracked& b) { return a.v == b.v; }
    template <class Stream>
    friend Stream& operator<<(Stream& out, const Tracked& t)
        requires requires(Stream& s, const T& x) { s << x; }
    {
        out << t.v;
        return out;
    }
    // The clock's reading at the last change; 0 for a value never changed since made.
    uint64_t changedAt() const { return stamp; }

private:
    bool same(const T& value) const {
        if constexpr (std::is_floating_point_v<T> ||
                      (std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>))
            return std::memcmp(&v, &value, sizeof(T)) == 0;
        else
            return v == value;
    }
    T v{};
    uint64_t stamp = 0;
};
