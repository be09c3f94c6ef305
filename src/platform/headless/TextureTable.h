#pragma once
#include <array>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include "engine/backend/Backend.h"

// What a backend keeps for each of its texture ids. A drawn frame asks for the same few dozen
// ids call after call, so the last one seen in each of a few slots is found without hashing.
template <class Value>
class TextureTable {
public:
    Value* find(TextureId id) {
        Slot& slot = recent[size_t(id) % kSlots];
        if (slot.value && slot.id == id) return slot.value;
        auto it = map.find(id);
        if (it == map.end()) return nullptr;
        slot = Slot{id, &it->second};
        return &it->second;
    }
    const Value* find(TextureId id) const {
        auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    }
    bool contains(TextureId id) { return find(id) != nullptr; }
    // Keeps the value for a new id (ids are never handed out twice).
    void add(TextureId id, Value value) { map.insert_or_assign(id, std::move(value)); }
    void erase(TextureId id) {
        Slot& slot = recent[size_t(id) % kSlots];
        if (slot.id == id) slot = Slot{};
        map.erase(id);
    }
    // Every id and value, in no particular order.
    auto begin() { return map.begin(); }
    auto end() { return map.end(); }

private:
    static constexpr size_t kSlots = 64;
    struct Slot {
        TextureId id = 0;
        Value* value = nullptr;
    };
    std::unordered_map<TextureId, Value> map;
    std::array<Slot, kSlots> recent{};
};
