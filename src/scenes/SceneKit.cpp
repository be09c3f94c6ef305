/*
 * Attaches a component to a scene object, fills in its fields and returns it, so that a scene can
 * describe an element in one call. The two object builders create the object under its parent with
 * a RectTransform, and the text and button builders then add to it. Each call adds a new component
 * and does not look for one already there.
 */
#include "scenes/SceneKit.h"

#include "engine/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"

SpriteRenderer* SceneKit::sprite(SceneObject* o, const std::string& path, Vec2 size, const std::string& layer, int order) {
    auto* r = o->addComponent<SpriteRenderer>();
    r->sprite = path;
    r->size = size;
    r->sortingLayerName = layer;
    r->sortingOrder = order;
    return r;
}

SceneObject* SceneKit::uiObject(Engine& e, const std::string& name, SceneObject* parent, Vec2 anchorMin, Vec2 anchorMax,
                                Vec2 offsetMin, Vec2 offsetMax) {
    SceneObject* o = e.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->offsetMin = offsetMin;
    rt->offsetMax = offsetMax;
    return o;
}

SceneObject* SceneKit::uiBox(Engine& e, const std::string& name, SceneObject* parent, Vec2 anchor, Vec2 center, Vec2 size) {
    // Equal anchors tie the box to one point, so the size comes from setAnchored and not from the
    // parent's extent.
    SceneObject* o = uiObject(e, name, parent, anchor, anchor);
    o->getComponent<RectTransform>()->setAnchored(anchor, center, size);
    return o;
}

UiText* SceneKit::text(SceneObject* o, const std::string& value, int fontSize, Color color, UiText::Align h, bool bold) {
    auto* t = o->addComponent<UiText>();
    t->text = value;
    t->fontSize = fontSize;
    t->color = color;
    t->horizontal = h;
    t->bold = bold;
    return t;
}

UiButton* SceneKit::button(SceneObject* o, const std::string& command, std::function<void()> onClick) {
    auto* b = o->addComponent<UiButton>();
    b->command = command;
    // The callback was taken by value, so it can be moved on without a second copy.
    b->onClick = std::move(onClick);
    return b;
}
