#include "engine/ui/UiDrawList.h"

#include "engine/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphic.h"

UiDrawList::UiDrawList(Canvas& canvas) : root(&canvas) { add(canvas.object(), -1); }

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

void UiDrawList::draw(Backend& backend, const Rect& screen) {
    Place start{screen, 1, root->scaleFactor()};
    // A canvas under other interface elements takes their opacity, as effectiveAlpha does.
    for (SceneObject* p = root->object().transform.parent(); p; p = p->transform.parent())
        if (auto* rt = p->getComponent<RectTransform>()) start.alpha *= rt->alpha;
    places.resize(nodes.size());
    const Node* node = nodes.data();
    Place* place = places.data();
    for (size_t i = 0, n = nodes.size(); i < n; ++i, ++node, ++place) {
        *place = node->parent < 0 ? start : places[size_t(node->parent)];
        // Under an object that is no interface element, a rectangle anchors to the screen.
        if (!node->rect) {
            place->up = screen;
            continue;
        }
        if (node->canvas) {
            place->up = screen;
            place->scale = node->canvas->scaleFactor();
        } else {
            place->up = node->rect->rectUpWithin(place->up, place->scale);
        }
        place->alpha *= node->rect->alpha;
        if (node->graphicCount == 0 || !showsOnScreen(place->alpha)) continue;
        const Rect r(place->up.x, screen.height - (place->up.y + place->up.height), place->up.width, place->up.height);
        for (UiGraphic *const *g = &graphics[node->firstGraphic], *const *end = g + node->graphicCount; g != end; ++g)
            if ((*g)->enabled) (*g)->drawUi(backend, r, place->alpha, place->scale);
    }
}
