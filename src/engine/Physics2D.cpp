/*
 * Finds the first enabled collider, in the engine's search order, that covers a point; null
 * without an engine.
 */
#include "engine/Physics2D.h"

#include "engine/Collider2D.h"
#include "engine/Engine.h"

Collider2D* Physics2D::overlapPoint(Vec2 world) {
    Engine* e = Engine::current();
    if (!e) return nullptr;
    for (Collider2D* c : e->findAll<Collider2D>())
        if (c->enabled && c->overlapsPoint(world)) return c;
    return nullptr;
}
