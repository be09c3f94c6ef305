#pragma once
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

// The originals of a copied tree and their copies. A copy's component hands its reference
// fields to it (Component::remapReferences), and every field that points into the original tree
// is turned to the matching part of the copy; fields that point elsewhere are kept.
class ReferenceRemap {
public:
    void add(const SceneObject& original, SceneObject& copy) { objects[&original] = &copy; }
    void add(const Component& original, Component& copy) { components[&original] = &copy; }

    SceneObject* copyOf(const SceneObject* original) const {
        auto it = objects.find(original);
        return it == objects.end() ? nullptr : it->second;
    }
    Component* copyOf(const Component* original) const {
        auto it = components.find(original);
        return it == components.end() ? nullptr : it->second;
    }

    void operator()(SceneObject*& field) const {
        if (SceneObject* c = copyOf(field)) field = c;
    }
    void operator()(Ref<SceneObject>& field) const {
        if (SceneObject* c = copyOf(field.get())) field = c->ref();
    }
    template <class T>
    void operator()(T*& field) const {
        if (T* c = componentCopy(field)) field = c;
    }
    template <class T>
    void operator()(Ref<T>& field) const {
        if (T* c = componentCopy(field.get())) field = makeRef(c);
    }
    template <class T>
    void operator()(std::vector<T>& fields) const {
        for (T& f : fields) (*this)(f);
    }

private:
    template <class T>
    T* componentCopy(T* original) const {
        static_assert(std::is_polymorphic_v<T>, "a reference field points at a scene object or a component");
        if (!original) return nullptr;
        const Component* base = nullptr;
        if constexpr (std::is_base_of_v<Component, T>) base = original;
        else base = dynamic_cast<const Component*>(original);
        return dynamic_cast<T*>(copyOf(base));
    }

    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};
