#pragma once
#include <memory>

// A weak handle to a component or object that may be destroyed while the handle lives.
// It tests false once its target's scene object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target, std::weak_ptr<void> life) : ptr(target), token(std::move(life)) {}
    explicit operator bool() const { return ptr != nullptr && !token.expired(); }
    T* get() const { return *this ? ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { *this = Ref(); }

private:
    T* ptr = nullptr;
    std::weak_ptr<void> token;
};
