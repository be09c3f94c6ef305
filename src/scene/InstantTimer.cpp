#include "scene/InstantTimer.h"

#include "engine/Debug.h"
#include "engine/Engine.h"

Ref<InstantTimer>& InstantTimer::stored() {
    static Ref<InstantTimer> instance;
    return instance;
}

InstantTimer* InstantTimer::Instance() {
    Ref<InstantTimer>& instance = stored();
    Engine* engine = Engine::current();
    if (!instance && engine) {
        SceneObject* object = engine->createObject("InstantTimer");
        instance = makeRef(object->addComponent<InstantTimer>());
        object->keepAcrossScenes = true;
    }
    if (!instance) Debug::logError("InstantTimer" "is nothing");
    return instance.get();
}

void InstantTimer::Wait(float sec, std::function<void()> callback) {
    if (InstantTimer* timer = Instance()) timer->startTask(timer->Delay(sec, std::move(callback)));
}

Task InstantTimer::Delay(float sec, std::function<void()> callback) {
    co_await waitSeconds(sec);
    if (callback) callback();
}
