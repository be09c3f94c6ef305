/*
 * Forwards clock queries to the current engine and answers zero when there is none.
 */
#include "engine/Time.h"

#include "engine/Engine.h"

float Time::deltaTime() { return Engine::current() ? Engine::current()->deltaTime() : 0.0f; }
double Time::time() { return Engine::current() ? Engine::current()->time() : 0.0; }
uint64_t Time::frameCount() { return Engine::current() ? Engine::current()->frameCount() : 0; }
