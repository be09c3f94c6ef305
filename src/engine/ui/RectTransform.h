#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/FreshOnCopy.h"
#include "engine/Math.h"
#include "engine/ui/Tracked.h"

class Canvas;

// An interface rectangle anchored to its parent's rectangle. Anchors are normalised with y up;
// offsets are canvas units (the canvas's reference pixels) with y up.
class RectTransform : public Behaviour<RectTransform> {
public:
    Tracked<Vec2> anchorMin{Vec2(0, 0)};
    Tracked<Vec2> anchorMax{Vec2(1, 1)};
    Tracked<Vec2> offsetMin{Vec2(0, 0)};
    Tracked<Vec2> offsetMax{Vec2(0, 0)};
    Tracked<float> alpha = 1.0f;   // multiplies the opacity of this element and its children

    // When a field of this rectangle last changed (the interface clock's reading).
    uint64_t changedAt() const {
        uint64_t a = anchorMin.changedAt() > anchorMax.changedAt() ? anchorMin.changedAt() : anchorMax.changedAt();
        uint64_t b = offsetMin.changedAt() > offsetMax.changedAt() ? offsetMin.changedAt() : offsetMax.changedAt();
        if (b > a) a = b;
        return alpha.changedAt() > a ? alpha.changedAt() : a;
    }

    // Anchored at one point (anchorMin = anchorMax = anchor) with a size, centred on the offset.
    void setAnchored(Vec2 anchor, Vec2 centerOffset, Vec2 size) {
        anchorMin = anchorMax = anchor;
        offsetMin = {centerOffset.x - size.x * 0.5f, centerOffset.y - size.y * 0.5f};
        offsetMax = {centerOffset.x + size.x * 0.5f, centerOffset.y + size.y * 0.5f};
    }
    // Fills the parent whole.
    void stretch() {
        anchorMin = Vec2(0, 0);
        anchorMax = Vec2(1, 1);
        offsetMin = offsetMax = Vec2(0, 0);
    }

    // When something screenRect reads last changed: the fields of this rectangle and of its
    // parents up to the canvas, and the canvas's reference resolution (the screen is not in it).
    uint64_t placeChangedAt() const;
    // Screen pixels from the top left, and the opacity after the parents' alphas.
    Rect screenRect() const;
    float effectiveAlpha() const;
    float scaleFactor() const;   // screen pixels per canvas unit
    // The rectangle with y up inside a parent's (y up), for a walk down the tree that has the
    // parent's already; screenRect() is this from the canvas down.
    Rect rectUpWithin(const Rect& parentUp, float scale) const {
        const Vec2 &aMin = anchorMin, &aMax = anchorMax, &oMin = offsetMin, &oMax = offsetMax;
        const float minX = parentUp.x + aMin.x * parentUp.width + oMin.x * scale;
        const float minY = parentUp.y + aMin.y * parentUp.height + oMin.y * scale;
        const float maxX = parentUp.x + aMax.x * parentUp.width + oMax.x * scale;
        const float maxY = parentUp.y + aMax.y * parentUp.height + oMax.y * scale;
        return Rect(minX, minY, maxX - minX, maxY - minY);
    }

private:
    // Where this element's rectangle and scale come from, found again only when the tree's shape
    // changes (a layout asked every frame walked the tree asking each object for its parts).
    struct Links {
        uint64_t treeVersion = 0;
        const RectTransform* parent = nullptr;   // the parent object's, if it has one
        bool isCanvas = false;                    // a canvas fills the screen
        const Canvas* scaleFrom = nullptr;        // the nearest canvas, this object's or above
    };
    const Links& links() const;
    Rect rectUp(const Rect& screen, float scale) const;
    mutable FreshOnCopy<Links> cachedLinks;
    // placeChangedAt's answer, with where the fields it reads are: it holds while the tree keeps
    // its shape and the interface clock's log shows none of them changed.
    struct PlaceSeen {
        uint64_t treeVersion = 0;
        uint64_t at = 0;        // the clock's reading it was worked out at
        uint64_t value = 0;
        static constexpr size_t kMost = 8;
        // The rectangles up to the canvas, and the canvas: where each begins, and its size.
        uintptr_t reads[kMost] = {};
        size_t readBytes[kMost] = {};
        size_t readCount = 0;
        bool whole = false;     // every one it reads is listed
    };
    bool placeSeenHolds(const PlaceSeen& seen) const;
    mutable FreshOnCopy<PlaceSeen> seenPlace;
};
