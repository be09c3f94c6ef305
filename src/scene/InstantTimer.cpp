/*
 * Runs delayed callbacks as tasks on one shared component, which Wait reaches through Instance and
 * the Ref held in stored.
 */
#include "scene/InstantTimer.h"

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"

Ref<InstantTimer>& InstantTimer::stored() {
    static Ref<InstantTimer> instance;
    return instance;
}

InstantTimer* InstantTimer::Instance() { return singleInstance(stored(), "InstantTimer"); }

void InstantTimer::Wait(float sec, std::function<void()> callback) {
    // With no instance, the callback is dropped without being run.
    if (InstantTimer* timer = Instance()) timer->startTask(timer->Delay(sec, std::move(callback)));
}

Task InstantTimer::Delay(float sec, std::function<void()> callback) {
    co_await waitSeconds(sec);
    if (callback) callback();
}
