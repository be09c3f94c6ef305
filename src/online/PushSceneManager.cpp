/*
 * Starts a task that waits 0.1 seconds and then loads the "default" scene.
 */
#include "online/PushSceneManager.h"

#include "engine/SceneManager.h"

void PushSceneManager::start() {
    startTask(delay([] { SceneManager::load("default"); }));
}

Task PushSceneManager::delay(std::function<void()> callback) {
    co_await waitSeconds(0.1f);
    callback();
}
