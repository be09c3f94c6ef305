#pragma once
#include <cstdint>

#include "engine/Component.h"
#include "engine/FreshOnCopy.h"
#include "engine/Math.h"

class Canvas;

// An interface rectangle anchored to its parent's rectangle. Anchors are normalised with y up;
// offsets are canvas units (the canvas's reference pixels) with y up.
class RectTransform : public Behaviour<RectTransform> {
public:
    Vec2 anchorMin{0, 0};
    Vec2 anchorMax{1, 1};
    Vec2 offsetMin{0, 0};
    Vec2 offsetMax{0, 0};
    float alpha = 1.0f;   // multiplies the opacity of this element and its children

    // Anchored at one point (anchorMin = anchorMax = anchor) with a size, centred on the offset.
    void setAnchored(Vec2 anchor, Vec2 centerOffset, Vec2 size) {
        anchorMin = anchorMax = anchor;
        offsetMin = {centerOffset.x - size.x * 0.5f, centerOffset.y - size.y * 0.5f};
        offsetMax = {centerOffset.x + size.x * 0.5f, centerOffset.y + size.y * 0.5f};
    }
    // Fills the parent whole.
    void stretch() { anchorMin = {0, 0}, anchorMax = {1, 1}, offsetMin = offsetMax = {0, 0}; }

    // Screen pixels from the top left, and the opacity after the parents' alphas.
    Rect screenRect() const;
    float effectiveAlpha() const;
    float scaleFactor() const;   // screen pixels per canvas unit
    // The rectangle with y up inside a parent's (y up), for a walk down the tree that has the
    // parent's already; screenRect() is this from the canvas down.
    Rect rectUpWithin(const Rect& parentUp, float scale) const {
        const float minX = parentUp.x + anchorMin.x * parentUp.width + offsetMin.x * scale;
        const float minY = parentUp.y + anchorMin.y * parentUp.height + offsetMin.y * scale;
        const float maxX = parentUp.x + anchorMax.x * parentUp.width + offsetMax.x * scale;
        const float maxY = parentUp.y + anchorMax.y * parentUp.height + offsetMax.y * scale;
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
};
