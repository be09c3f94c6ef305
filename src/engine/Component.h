#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Task.h"
#include "engine/TaskHandle.h"

class Engine;
class ReferenceRemap;
struct Platform;

// A behaviour attached to a scene object. Hooks run in the order the engine documents:
// awake when created, start before the first update, update every frame, onGui in the GUI pass.
class Component {
public:
    Component() = default;
    // A copy (instantiate) starts its life afresh: only the fields of the derived class carry over.
    Component(const Component& other) : enabled(other.enabled) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void awake() {}
    virtual void start() {}
    // The base update and onGui mark the component, so that the passes stop calling a hook
    // its type does not have (most components have neither).
    virtual void update() { noUpdate = true; }
    virtual void onGui() { noGui = true; }
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onDestroy() {}
    virtual std::unique_ptr<Component> clone() const = 0;
    // A copy hands its fields that point at scene objects or components to the remap, so that
    // those pointing into the copied tree point into the copy (see ReferenceRemap).
    virtual void remapReferences(const ReferenceRemap& /*remap*/) {}

    bool enabled = true;

    SceneObject& object() const { return *owner; }
    Transform& transform() const { return owner->transform; }
    Engine& engine() const { return owner->engine(); }
    // The game's platform services; the engine only passes them on.
    Platform& platform() const;
    bool isActiveAndEnabled() const { return enabled && owner->activeInHierarchy(); }

    TaskHandle startTask(Task task);
    void stopTask(TaskHandle handle);

    template <class T>
    T* find() const;
    SceneObject* findObject(const std::string& name) const;

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* owner = nullptr;
    bool awoken = false;
    bool started = false;
    bool removed = false;
    bool noUpdate = false;
    bool noGui = false;
    uint64_t registration = 0;   // the engine's count when it came: its place in the passes
};

// Gives a component type its copy for instantiate.
template <class Derived, class Base = Component>
class Behaviour : public Base {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

template <class T>
Ref<T> makeRef(T* component) {
    if (!component) return {};
    return Ref<T>(component, component->object().lifeToken());
}

#include "engine/Engine.h"

template <class T>
T* Component::find() const {
    return engine().template find<T>();
}
