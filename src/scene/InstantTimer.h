#pragma once
#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Task.h"

// Runs a callback after some seconds of game time, from anywhere, across scene switches.
class InstantTimer : public Behaviour<InstantTimer> {
public:
    // Made on first use and kept across scenes; null only when there is no engine to make it in.
    static InstantTimer* Instance();
    // Returns at once; the callback runs once, sec seconds later.
    static void Wait(float sec, std::function<void()> callback);

    Task Delay(float sec, std::function<void()> callback);

private:
    static Ref<InstantTimer>& stored();
};
