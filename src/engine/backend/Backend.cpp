/*
 * Replays a kept list of draw commands, in order, through the backend's own virtual calls. The
 * order matters because a viewport governs the clears and draws after it.
 */
#include "engine/backend/Backend.h"

#include "engine/DrawCommand.h"

void Backend::drawCommands(const DrawCommand* first, size_t count) {
    for (const DrawCommand* c = first; c != first + count; ++c) {
        switch (c->kind) {
            case DrawCommand::Kind::Viewport: setViewport(c->rect); break;
            case DrawCommand::Kind::Clear: clear(c->color); break;
            case DrawCommand::Kind::Texture: drawTexture(c->texture, c->rect, c->angle, c->flipX, c->flipY, c->color); break;
            case DrawCommand::Kind::Fill: fillRect(c->rect, c->color); break;
            // A circle keeps its centre in the rectangle's x and y and its radius in the width.
            case DrawCommand::Kind::Circle: drawCircle({c->rect.x, c->rect.y}, c->rect.width, c->color); break;
        }
    }
}
