#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

// The order a draw pass takes its items in (cameras, canvases, renderers): by up to two keys,
// lower first, ties in the order the items were given. The order is kept from frame to frame and
// sorted again only when a key moved an item out of it, so a still list costs one pass over it
// and allocates nothing.
template <class T>
class DrawOrder {
public:
    // A new set of items, in the order that breaks ties.
    template <class Range>
    void reset(const Range& items) {
        entries.clear();
        for (T* item : items) entries.push_back(Entry{item, 0, 0, uint32_t(entries.size())});
        sorted = false;
    }
    // The items that pass shown(item), in order, into out. keys(item, first, second) sets an
    // item's keys as they are now; keys are taken, the order checked and the items picked in one
    // pass while the order holds.
    template <class Keys, class Shown>
    void refresh(Keys keys, Shown shown, std::vector<T*>& out) {
        out.clear();
        bool inOrder = sorted;
        const Entry* last = nullptr;
        for (Entry& e : entries) {
            keys(*e.item, e.first, e.second);
            if (last && before(e, *last)) inOrder = false;
            last = &e;
            if (shown(*e.item)) out.push_back(e.item);
        }
        if (inOrder) return;
        out.clear();
        for (T* item : sort())
            if (shown(*item)) out.push_back(item);
    }

private:
    const std::vector<T*>& sort() {
        std::sort(entries.begin(), entries.end(), before);
        ordered.clear();
        for (const Entry& e : entries) ordered.push_back(e.item);
        sorted = true;
        return ordered;
    }
    struct Entry {
        T* item;
        int first, second;
        uint32_t given;
    };
    static inline bool before(const Entry& a, const Entry& b) {
        if (a.first != b.first) return a.first < b.first;
        if (a.second != b.second) return a.second < b.second;
        return a.given < b.given;
    }
    std::vector<Entry> entries;
    std::vector<T*> ordered;
    bool sorted = false;
};
