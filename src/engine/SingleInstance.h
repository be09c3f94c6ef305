#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Debug.h"
#include "engine/Engine.h"

// The app-wide services made on first use: one component on an object of its own, named after it,
// that survives scene switches. The handle tests false once that object is gone, and a new one is made.
template <class T>
T* singleInstance(Ref<T>& stored, const char* name) {
    Engine* engine = Engine::current();
    if (!stored && engine) {
        SceneObject* object = engine->createObject(name);
        stored = makeRef(object->addComponent<T>());
        object->keepAcrossScenes = true;
    }
    if (!stored) Debug::logError(std::string(name) + "is nothing");
    return stored.get();
}
