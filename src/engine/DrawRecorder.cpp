#include "engine/DrawRecorder.h"

#include <algorithm>

#include "engine/DamageArea.h"

void DrawRecorder::begin() {
    recording.clear();
    recordingFrame = true;
    sameSoFar = true;
}

bool DrawRecorder::blankBeforeFirstPicture() const {
    if (everShown) return false;
    return std::all_of(recording.begin(), recording.end(),
                       [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::Viewport; });
}

void DrawRecorder::replay() {
    if (target->wantsDamage()) {
        const int w = target->screenWidth(), h = target->screenHeight();
        target->setDamage(stale ? Rect(0, 0, float(w), float(h)) : DamageArea::between(shown, recording, w, h));
    }
    target->beginFrame();
    for (const DrawCommand& c : recording) {
        switch (c.kind) {
            case DrawCommand::Kind::Viewport: target->setViewport(c.rect); break;
            case DrawCommand::Kind::Clear: target->clear(c.color); break;
            case DrawCommand::Kind::Texture:
                target->drawTexture(c.texture, c.rect, c.angle, c.flipX, c.flipY, c.color);
                break;
            case DrawCommand::Kind::Fill: target->fillRect(c.rect, c.color); break;
            case DrawCommand::Kind::Circle: target->drawCircle({c.rect.x, c.rect.y}, c.rect.width, c.color); break;
        }
    }
    // Swapped rather than copied: the next frame's recording reuses the old storage.
    shown.swap(recording);
    stale = false;
    everShown = true;
}

void DrawRecorder::finish() {
    recordingFrame = false;
    for (TextureId id : releases) target->releaseTexture(id);
    releases.clear();
}

void DrawRecorder::releaseTexture(TextureId id) {
    if (recordingFrame) releases.push_back(id);
    else target->releaseTexture(id);
}

void DrawRecorder::setViewport(const Rect& pixels) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Viewport;
    c.rect = pixels;
    keep(c);
}

void DrawRecorder::clear(Color color) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Clear;
    c.color = color;
    keep(c);
}

void DrawRecorder::drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) {
    keep(DrawCommand{DrawCommand::Kind::Texture, id, dst, tint, angleDeg, flipX, flipY});
}

void DrawRecorder::fillRect(const Rect& dst, Color color) {
    keep(DrawCommand{DrawCommand::Kind::Fill, 0, dst, color});
}

void DrawRecorder::drawCircle(Vec2 center, float radius, Color color) {
    keep(DrawCommand{DrawCommand::Kind::Circle, 0, Rect(center.x, center.y, radius, 0), color});
}
