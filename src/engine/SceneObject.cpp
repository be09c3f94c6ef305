/*
 * Holds the parts of a scene object that walk the tree or change it: the active state is checked
 * up through the parents, names are searched down through the children.
 */
#include "engine/SceneObject.h"

#include "engine/Component.h"
#include "engine/Engine.h"

SceneObject::SceneObject(Engine& engine, std::string objectName, uint64_t serial)
    : name(std::move(objectName)), owner(&engine), serialNo(serial) {}

SceneObject::~SceneObject() = default;

bool SceneObject::computeActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->transform.parent())
        if (!o->active) return false;
    return true;
}

void SceneObject::setActive(bool value) {
    if (active == value) return;
    setActiveFlag(value);
    // Components on an object shown for the first time wake now.
    if (value && activeInHierarchy()) owner->awakeTree(this);
}

// Depth first: a match deep under the first child wins over a second direct child.
SceneObject* SceneObject::findChild(const std::string& childName) const {
    for (SceneObject* c : transform.children()) {
        if (c->name == childName) return c;
        if (SceneObject* d = c->findChild(childName)) return d;
    }
    return nullptr;
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner = this;
    components.push_back(std::move(c));
    // A cached null for this type would otherwise go on hiding the new component.
    lookups.clear();
    listLookups.clear();
    shapeChanged();
    owner->registerComponent(raw);
}
