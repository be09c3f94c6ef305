/*
 * Works out where an interface rectangle lands on screen by resolving anchors and offsets from the
 * canvas down to this element, then flipping y. Parent and canvas pointers are cached per tree
 * version. placeChangedAt caches its answer too, and trusts it while the tree version stands and
 * the clock's log names no field inside the objects it read.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cstdint>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"

const RectTransform::Links& RectTransform::links() const {
    Links& l = cachedLinks.value;
    const uint64_t version = engine().treeVersion();
    // The cached pointers are used only under the tree version they were found at.
    if (l.treeVersion == version) return l;
    SceneObject* parent = object().transform.parent();
    l.parent = parent ? parent->getComponent<RectTransform>() : nullptr;
    l.isCanvas = object().getComponent<Canvas>() != nullptr;
    l.scaleFrom = nullptr;
    for (const SceneObject* o = &object(); o && !l.scaleFrom; o = o->transform.parent()) l.scaleFrom = o->getComponent<Canvas>();
    l.treeVersion = version;
    return l;
}

// Rectangle with y up (origin bottom left), as the anchors are. Below their canvas the whole
// chain has the canvas's scale, so the screen and the scale are found once.
Rect RectTransform::rectUp(const Rect& screen, float scale) const {
    const Links& l = links();
    if (l.isCanvas) return screen;
    return rectUpWithin(l.parent ? l.parent->rectUp(screen, scale) : screen, scale);
}

uint64_t RectTransform::placeChangedAt() const {
    PlaceSeen& seen = seenPlace.value;
    const uint64_t tree = engine().treeVersion();
    if (seen.treeVersion == tree && placeSeenHolds(seen)) {
        // Moving the reading forward means the next check scans only changes made after this one.
        seen.at = uiclock::now;
        return seen.value;
    }
    seen.treeVersion = tree;
    seen.at = uiclock::now;
    seen.readCount = 0;
    seen.whole = true;
    auto reads = [&seen](const void* at, size_t bytes) {
        if (seen.readCount == PlaceSeen::kMost) {
            // With the list full, the answer cannot be checked against the log, so it is reused
            // only until the clock next moves.
            seen.whole = false;
            return;
        }
        seen.reads[seen.readCount] = reinterpret_cast<uintptr_t>(at);
        seen.readBytes[seen.readCount++] = bytes;
    };
    uint64_t at = 0;
    if (const Canvas* canvas = links().scaleFrom) {
        at = canvas->referenceResolution.changedAt();
        reads(canvas, sizeof(Canvas));
    }
    for (const RectTransform* r = this; r; r = r->links().parent) {
        reads(r, sizeof(RectTransform));
        // The canvas's own rectangle ends the walk before its stamp counts, since rectUp ignores
        // its fields and returns the whole screen.
        if (r->links().isCanvas) break;
        at = std::max(at, r->changedAt());
    }
    seen.value = at;
    return at;
}

// Whether no field the answer read changed since it was worked out: the clock's log names each
// change's field, and the fields live inside the rectangles and the canvas listed.
bool RectTransform::placeSeenHolds(const PlaceSeen& seen) const {
    if (seen.at == uiclock::now) return true;
    // The log is a ring of 64 readings, so older changes are overwritten. An answer from reading
    // 100 can still be checked at 163, but at 164 it is worked out again.
    if (!seen.whole || uiclock::now - seen.at >= uiclock::kKept) return false;
    for (uint64_t r = seen.at + 1; r <= uiclock::now; ++r) {
        const auto field = reinterpret_cast<uintptr_t>(uiclock::changed[r % uiclock::kKept]);
        // A changed field belongs to a listed object when its address falls within that object's
        // bytes. Testing the start first keeps the unsigned subtraction from wrapping.
        for (size_t i = 0; i < seen.readCount; ++i)
            if (field >= seen.reads[i] && field - seen.reads[i] < seen.readBytes[i]) return false;
    }
    return true;
}

float RectTransform::scaleFactor() const {
    const Links& l = links();
    return l.scaleFrom ? l.scaleFrom->scaleFactor() : 1.0f;
}

Rect RectTransform::screenRect() const {
    const Rect screen(0, 0, float(engine().screenWidth()), float(engine().screenHeight()));
    Rect r = rectUp(screen, scaleFactor());
    // On a screen 960 high, a rectangle with y = 100 and height 50 gets its top at 960 - 150 =
    // 810.
    return Rect(r.x, screen.height - (r.y + r.height), r.width, r.height);
}

float RectTransform::effectiveAlpha() const {
    float a = alpha;
    // Goes on to the root, past any canvas; parents without a rectangle leave the opacity as it
    // is.
    for (SceneObject* p = object().transform.parent(); p; p = p->transform.parent())
        if (auto* rt = p->getComponent<RectTransform>()) a *= rt->alpha;
    return a;
}
