/*
 * Forwards a component's requests to the engine that owns its scene object, so it works once the
 * component has an owner.
 */
#include "engine/Component.h"

#include "engine/Engine.h"

Platform& Component::platform() const { return engine().platform(); }

TaskHandle Component::startTask(Task task) { return engine().startTask(*this, std::move(task)); }

void Component::stopTask(TaskHandle handle) { engine().stopTask(handle); }

SceneObject* Component::findObject(const std::string& name) const { return engine().findObject(name); }
