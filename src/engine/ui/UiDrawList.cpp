#include "engine/ui/UiDrawList.h"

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
}

UiDrawList::Place UiDrawList::startPlace(const Rect& screen) const {
    Place start{screen, 1, root->scaleFactor()};
    // A canvas under other interface elements takes their opacity, as effectiveAlpha does.
    for (SceneObject* p = root->object().transform.parent(); p; p = p->transform.parent())
        if (auto* rt = p->getComponent<RectTransform>()) start.alpha *= rt->alpha;
    return start;
}

bool UiDrawList::graphicsAsKept(const Node& node) const {
    for (uint32_t i = node.firstGraphic, end = i + node.graphicCount; i != end; ++i) {
        const UiGraphic* g = graphics[i];
        if (uint8_t(g->enabled) != graphicShown[i] || g->retriesDraw || (g->enabled && g->changedAt() > keptAt)) return false;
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
    if (!fresh && !anyRetries && uiclock::now == keptAt && enabledAsKept()) {
        // Not a field of any interface changed since: the whole canvas draws as it did.
        recorder.append(calls.data(), calls.size());
        return;
    }
    const size_t base = recorder.count();
    anyRetries = false;
    // Kept calls of elements in a row are added in one go.
    size_t runFrom = 0, runCount = 0;
    bool redrew = false;
    auto flush = [&] {
        if (runCount) recorder.append(calls.data() + runFrom, runCount);
        runCount = 0;
    };
    for (size_t i = 0, n = nodes.size(); i < n; ++i) {
        Node& node = nodes[i];
        Place& place = places[i];
        const bool parentMoved = node.parent < 0 ? fresh : moved[size_t(node.parent)] != 0;
        bool recomputed = false;
        if (fresh || parentMoved || node.canvas || (node.rect && node.rect->changedAt() > keptAt)) {
            Place now = node.parent < 0 ? start : places[size_t(node.parent)];
            if (!node.rect) {
                // Under an object that is no interface element, a rectangle anchors to the screen.
                now.up = screen;
            } else {
                if (node.canvas) {
                    now.up = screen;
                    now.scale = node.canvas->scaleFactor();
                } else {
                    now.up = node.rect->rectUpWithin(now.up, now.scale);
                }
                now.alpha *= node.rect->alpha;
            }
            recomputed = fresh || !(now == place);
            place = now;
        }
        moved[i] = recomputed;
        const uint32_t first = uint32_t(recorder.count() - base + runCount);
        if (!recomputed && graphicsAsKept(node)) {
            if (node.callCount) {
                if (runCount && runFrom + runCount != node.firstCall) flush();
                if (!runCount) runFrom = node.firstCall;
                runCount += node.callCount;
            }
        } else {
            flush();
            redrew = true;
            if (node.rect) drawGraphics(recorder, node, place, screen);
            node.callCount = uint32_t(recorder.count() - base) - first;
        }
        node.firstCall = first;
    }
    flush();
    // With every element kept, the canvas's calls are the kept ones as they were.
    if (redrew) {
        nextCalls.assign(recorder.frame().begin() + std::ptrdiff_t(base), recorder.frame().end());
        calls.swap(nextCalls);
    }
    kept = true;
    keptScreen = screen;
    keptStart = start;
    keptAt = uiclock::now;
}
