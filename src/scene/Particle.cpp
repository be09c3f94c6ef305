#include "scene/Particle.h"

#include "engine/Engine.h"
#include "engine/ParticleSystem.h"

namespace {
// A system that is hidden or switched off never emits, so it does not keep the effect alive.
bool aliveInTree(const SceneObject& object) {
    for (ParticleSystem* system : object.getComponents<ParticleSystem>())
        if (system->isActiveAndEnabled() && system->isAlive()) return true;
    for (SceneObject* child : object.transform.children())
        if (aliveInTree(*child)) return true;
    return false;
}
}  // namespace

void Particle::start() { particleSystem = object().getComponent<ParticleSystem>(); }

void Particle::update() {
    if (particleSystem && !aliveInTree(object())) engine().destroy(&object());
}
