#pragma once
#include <functional>

#include "engine/Component.h"

// The "push" scene of the first launch: a tenth of a second of the notification introduction,
// then the main scene.
class PushSceneManager : public Behaviour<PushSceneManager> {
public:
    void start() override;

private:
    Task delay(std::function<void()> callback);
};
