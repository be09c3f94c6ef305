#pragma once

// A member worked out from the scene (a cache) that a copy of its owner must find afresh: the
// copy, made by instantiate, sits elsewhere in the tree. Copying gives a default value.
template <class T>
struct FreshOnCopy {
    T value{};
    FreshOnCopy() = default;
    FreshOnCopy(const FreshOnCopy&) {}
    FreshOnCopy& operator=(const FreshOnCopy&) { return *this; }
};
