/*
 * Turns world points into screen points by asking the view's own camera.
 */
#include "engine/RenderView.h"

#include "engine/Camera.h"

Vec2 RenderView::worldToScreen(Vec3 world) const { return camera.worldToScreen(world); }
