#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Transform.h"

class Component;
class Engine;

// A named thing in the scene: a transform, components, shown or hidden.
class SceneObject {
public:
    SceneObject(Engine& engine, std::string name, uint64_t serial);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    std::string name;
    Transform transform{*this};
    // Survives scene switches (with its children).
    bool keepAcrossScenes = false;

    bool activeSelf() const { return active; }
    bool activeInHierarchy() const {
        // Cached until any object anywhere is shown, hidden, re-parented or destroyed.
        if (cachedStamp != hierarchyStamp) {
            cachedActive = computeActiveInHierarchy();
            cachedStamp = hierarchyStamp;
        }
        return cachedActive;
    }
    static void hierarchyChanged() { ++hierarchyStamp; }
    // Moves whenever this object or one below it is shown or hidden, gains a component, or gains
    // or loses a child: what was worked out from a subtree's shape holds while its root's stays,
    // whatever happens elsewhere in the scene. Stamps are never reused.
    uint64_t subtreeChangedAt() const { return subtreeStamp; }
    void setActive(bool value);
    bool isDestroyed() const { return destroyed; }

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        const std::type_info* type = &typeid(T);
        for (const auto& [asked, found] : lookups)
            if (asked == type) return static_cast<T*>(found);
        T* found = nullptr;
        for (auto& c : components)
            if ((found = dynamic_cast<T*>(c.get()))) break;
        lookups.emplace_back(type, found);
        return found;
    }
    // Every component that is a T, in order, as the base pointers they are kept by; kept as
    // getComponent's answers are, for the passes that ask every frame. Cast each with static_cast.
    template <class T>
    const std::vector<Component*>& componentsOfType() const {
        const std::type_info* type = &typeid(T);
        for (const auto& [asked, found] : listLookups)
            if (asked == type) return found;
        std::vector<Component*> found;
        for (auto& c : components)
            if (dynamic_cast<T*>(c.get())) found.push_back(c.get());
        return listLookups.emplace_back(type, std::move(found)).second;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first; hidden children included.
    template <class T>
    T* getComponentInChildren() const {
        if (T* t = getComponent<T>()) return t;
        for (SceneObject* child : transform.children())
            if (T* t = child->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    SceneObject* findChild(const std::string& childName) const;
    const std::vector<std::unique_ptr<Component>>& allComponents() const { return components; }

    std::weak_ptr<void> lifeToken() const { return life; }
    Ref<SceneObject> ref() { return Ref<SceneObject>(this, life); }
    Engine& engine() const { return *owner; }
    uint64_t serial() const { return serialNo; }

private:
    friend class Engine;
    friend class Transform;
    void attach(std::unique_ptr<Component> c);

    Engine* owner;
    uint64_t serialNo;
    bool computeActiveInHierarchy() const;
    void setActiveFlag(bool value) {
        active = value;
        hierarchyChanged();
        shapeChanged();
    }
    // Stamps this object and every one above it.
    void shapeChanged() {
        const uint64_t now = ++shapeClock;
        for (SceneObject* o = this; o; o = o->transform.parent()) o->subtreeStamp = now;
    }

    bool active = true;
    bool destroyed = false;
    mutable bool cachedActive = true;
    mutable uint64_t cachedStamp = 0;
    static inline uint64_t hierarchyStamp = 1;
    static inline uint64_t shapeClock = 0;
    uint64_t subtreeStamp = 0;
    std::shared_ptr<int> life = std::make_shared<int>(0);
    std::vector<std::unique_ptr<Component>> components;
    // getComponent's answers by type, null ones too: the drawing and input passes ask every
    // interface object for the same few types every frame, and a failed dynamic_cast compares
    // type names. Components only come (attach) or go with the object, so attach clears it.
    mutable std::vector<std::pair<const std::type_info*, void*>> lookups;
    mutable std::vector<std::pair<const std::type_info*, std::vector<Component*>>> listLookups;
};

template <class T>
Ref<T> makeRef(T* component);
