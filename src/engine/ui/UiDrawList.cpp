#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cstdint>

#include "engine/Component.h"
#include "engine/DrawRecorder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphic.h"

UiDrawList::UiDrawList(Canvas& canvas) : root(&canvas) {
    add(canvas.object(), -1);
    graphicShown.assign(graphics.size(), 0);
    places.resize(nodes.size());
    moved.resize(nodes.size());
    touched.resize(nodes.size());
    listOwners();
}

void UiDrawList::listOwners() {
    auto own = [this](const void* at, size_t bytes, size_t node) {
        const auto begin = reinterpret_cast<uintptr_t>(at);
        owners.push_back({begin, bytes > UINTPTR_MAX - begin ? UINTPTR_MAX : begin + bytes, uint32_t(node)});
    };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.rect) own(node.rect, sizeof(RectTransform), i);
        if (node.canvas) own(node.canvas, sizeof(Canvas), i);
        for (uint32_t g = node.firstGraphic, end = g + node.graphicCount; g != end; ++g)
            own(graphics[g], graphics[g]->footprint(), i);
    }
    std::sort(owners.begin(), owners.end(), [](const Owner& a, const Owner& b) { return a.begin < b.begin; });
    // Objects do not overlap: one whose size is not known ends where the next begins at the latest.
    for (size_t i = 0; i + 1 < owners.size(); ++i) owners[i].end = std::min(owners[i].end, owners[i + 1].begin);
}

bool UiDrawList::markChanged() {
    for (uint32_t n : touchedNodes) touched[n] = 0;
    touchedNodes.clear();
    if (uiclock::now - keptAt >= uiclock::kKept) return false;
    for (uint64_t r = keptAt + 1; r <= uiclock::now; ++r) {
        const auto at = reinterpret_cast<uintptr_t>(uiclock::changed[r % uiclock::kKept]);
        auto after = std::upper_bound(owners.begin(), owners.end(), at, [](uintptr_t a, const Owner& o) { return a < o.begin; });
        if (after == owners.begin()) continue;
        const Owner& o = *(after - 1);
        if (at >= o.end || touched[o.node]) continue;
        touched[o.node] = 1;
        touchedNodes.push_back(o.node);
    }
    return true;
}

void UiDrawList::add(SceneObject& object, int parent) {
    if (!object.activeSelf()) return;
    Node node{parent, object.getComponent<RectTransform>(), object.getComponent<Canvas>(), uint32_t(graphics.size()), 0};
    if (node.rect)
        for (Component* c : object.componentsOfType<UiGraphic>()) graphics.push_back(static_cast<UiGraphic*>(c));
    node.graphicCount = uint32_t(graphics.size()) - node.firstGraphic;
    const int self = int(nodes.size());
    nodes.push_back(node);
    for (SceneObject* child : object.transform.children()) add(*child, self);
    nodes[size_t(self)].end = uint32_t(nodes.size());
}

UiDrawList::Place UiDrawList::startPlace(const Rect& screen) const {
    Place start{screen, 1, root->scaleFactor()};
    // A canvas under other interface elements takes their opacity, as effectiveAlpha does.
    for (SceneObject* p = root->object().transform.parent(); p; p = p->transform.parent())
        if (auto* rt = p->getComponent<RectTransform>()) start.alpha *= rt->alpha;
    return start;
}

// logged: the node's fields are known unchanged (markChanged), so only the flags are looked at.
bool UiDrawList::graphicsAsKept(const Node& node, bool logged) const {
    for (uint32_t i = node.firstGraphic, end = i + node.graphicCount; i != end; ++i) {
        const UiGraphic* g = graphics[i];
        if (uint8_t(g->enabled) != graphicShown[i] || g->retriesDraw || (!logged && g->enabled && g->changedAt() > keptAt))
            return false;
    }
    return true;
}

// A graphic's enabled flag is no interface field: it is looked at on its own.
bool UiDrawList::enabledAsKept() const {
    for (size_t i = 0, n = graphics.size(); i < n; ++i)
        if (uint8_t(graphics[i]->enabled) != graphicShown[i]) return false;
    return true;
}

void UiDrawList::drawGraphics(DrawRecorder& recorder, const Node& node, const Place& place, const Rect& screen) {
    for (uint32_t i = node.firstGraphic, end = i + node.graphicCount; i != end; ++i) graphicShown[i] = graphics[i]->enabled;
    if (node.graphicCount == 0 || !showsOnScreen(place.alpha)) return;
    const Rect r(place.up.x, screen.height - (place.up.y + place.up.height), place.up.width, place.up.height);
    for (uint32_t i = node.firstGraphic, end = i + node.graphicCount; i != end; ++i) {
        UiGraphic* g = graphics[i];
        if (!g->enabled) continue;
        g->drawUi(recorder, r, place.alpha, place.scale);
        anyRetries |= g->retriesDraw;
    }
}

void UiDrawList::draw(DrawRecorder& recorder, const Rect& screen, bool reuse) {
    const Place start = startPlace(screen);
    const bool fresh = !reuse || !kept || !(screen == keptScreen) || !(start == keptStart);
    const bool logged = !fresh && markChanged();
    const bool flagsAsKept = !fresh && !anyRetries && enabledAsKept();
    if (flagsAsKept && (uiclock::now == keptAt || (logged && touchedNodes.empty()))) {
        // Not a field of this interface changed since: the whole canvas draws as it did.
        recorder.append(calls.data(), calls.size());
        keptAt = uiclock::now;
        return;
    }
    Walk walk{recorder, screen, start, recorder.count(), fresh, logged};
    anyRetries = false;
    if (logged && flagsAsKept) {
        // Only the elements whose fields changed are looked at, with everything below those
        // that moved; the kept calls of the stretches between are added as they are.
        std::sort(touchedNodes.begin(), touchedNodes.end());
        size_t next = 0;
        for (uint32_t t : touchedNodes) {
            if (t < next) continue;   // below one walked already
            keepStretch(walk, next, t);
            const bool movedPlace = walkRange(walk, t, t + 1, true);
            next = movedPlace ? nodes[t].end : t + 1;
            if (movedPlace) walkRange(walk, t + 1, next, false);
        }
        keepStretch(walk, next, nodes.size());
    } else {
        walkRange(walk, 0, nodes.size(), false);
    }
    flushRun(walk);
    // With every element kept, the canvas's calls are the kept ones as they were.
    if (walk.redrew) {
        nextCalls.assign(recorder.frame().begin() + std::ptrdiff_t(walk.base), recorder.frame().end());
        calls.swap(nextCalls);
    }
    kept = true;
    keptScreen = screen;
    keptStart = start;
    keptAt = uiclock::now;
}

void UiDrawList::flushRun(Walk& walk) {
    if (walk.runCount) walk.recorder.append(calls.data() + walk.runFrom, walk.runCount);
    walk.runCount = 0;
}

// Nodes [from, to) are as they were: their kept calls go in as one run, and their places in the
// frame move by what the elements drawn again before them added or took away.
void UiDrawList::keepStretch(Walk& walk, size_t from, size_t to) {
    if (from >= to) return;
    const uint32_t first = nodes[from].firstCall;
    const uint32_t end = to < nodes.size() ? nodes[to].firstCall : uint32_t(calls.size());
    const uint32_t now = uint32_t(walk.recorder.count() - walk.base + walk.runCount);
    if (now != first)
        for (size_t i = from; i < to; ++i) nodes[i].firstCall = nodes[i].firstCall - first + now;
    addKept(walk, first, end - first);
}

// Kept calls [from, from + count) join the run being gathered, or start a new one.
void UiDrawList::addKept(Walk& walk, uint32_t from, uint32_t count) {
    if (!count) return;
    if (walk.runCount && walk.runFrom + walk.runCount != from) flushRun(walk);
    if (!walk.runCount) walk.runFrom = from;
    walk.runCount += count;
}

// Places and draws nodes [from, to) again where their fields, parents or the screen moved, and
// adds the kept calls of the rest; true when the first one's place moved. parentStill: the first
// one's parent was not walked this frame.
bool UiDrawList::walkRange(Walk& walk, size_t from, size_t to, bool parentStill) {
    bool firstMoved = false;
    for (size_t i = from; i < to; ++i) {
        Node& node = nodes[i];
        Place& place = places[i];
        // A touched element alone sits under a parent that was not walked again this frame.
        const bool parentMoved =
            node.parent < 0 ? walk.fresh : !(i == from && parentStill) && moved[size_t(node.parent)] != 0;
        bool recomputed = false;
        const bool fieldsMoved = walk.logged ? touched[i] != 0 : node.rect && node.rect->changedAt() > keptAt;
        if (walk.fresh || parentMoved || node.canvas || (node.rect && fieldsMoved)) {
            Place now = node.parent < 0 ? walk.start : places[size_t(node.parent)];
            if (!node.rect) {
                // Under an object that is no interface element, a rectangle anchors to the screen.
                now.up = walk.screen;
            } else {
                if (node.canvas) {
                    now.up = walk.screen;
                    now.scale = node.canvas->scaleFactor();
                } else {
                    now.up = node.rect->rectUpWithin(now.up, now.scale);
                }
                now.alpha *= node.rect->alpha;
            }
            recomputed = walk.fresh || !(now == place);
            place = now;
        }
        moved[i] = recomputed;
        if (i == from) firstMoved = recomputed;
        const uint32_t first = uint32_t(walk.recorder.count() - walk.base + walk.runCount);
        if (!recomputed && !(walk.logged && fieldsMoved) && graphicsAsKept(node, walk.logged)) {
            addKept(walk, node.firstCall, node.callCount);
        } else {
            flushRun(walk);
            walk.redrew = true;
            if (node.rect) drawGraphics(walk.recorder, node, place, walk.screen);
            node.callCount = uint32_t(walk.recorder.count() - walk.base) - first;
        }
        node.firstCall = first;
    }
    return firstMoved;
}
