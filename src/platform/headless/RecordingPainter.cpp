/*
 * Builds the frame's list of draw calls, each stamped with the viewport in force when it was made.
 * Commands come one by one or as a block; a block waits in `pending` until settle() replays it
 * through the same Now functions the single calls use, so both routes give the same list. Methods
 * that add a call or change the textures settle first, which keeps the order and the meaning of
 * what is waiting.
 */
#include "platform/headless/RecordingPainter.h"

TextureId RecordingPainter::loadTexture(const std::string& path, int /*pixelWidth*/, int /*pixelHeight*/) {
    settle();
    // try_emplace leaves an existing entry alone, so loading a path again returns its first id and
    // uses up no new one.
    auto [it, added] = pictures.try_emplace(path, nextTexture);
    if (added) textures.add(nextTexture++, Texture{path, false});
    return it->second;
}

TextureId RecordingPainter::renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    width = measureText(utf8, style.fontSize, style.bold);
    // Font size 20 gives a height of 25, and five bytes of text a width of 60.
    height = style.fontSize + style.fontSize / 4;
    // Ids start at 1, so 0 matches no texture; the size is already set by now.
    if (utf8.empty()) return 0;
    settle();
    textures.add(nextTexture, Texture{utf8, true});
    return nextTexture++;
}

int RecordingPainter::measureText(const std::string& utf8, int fontSize, bool /*bold*/) {
    // Counts bytes, not characters: a two-byte UTF-8 letter counts twice.
    return int(double(fontSize) * 0.6 * double(utf8.size()));
}

void RecordingPainter::releaseTexture(TextureId id) {
    // Waiting commands may still draw this text; settled after the erase, they would be skipped as
    // unknown.
    settle();
    // Pictures stay loaded, as a window backend's cache keeps them.
    if (const Texture* t = textures.find(id); t && t->text) textures.erase(id);
}

void RecordingPainter::beginFrame() {
    calls.clear();
    // Commands of the last frame that were never looked at are dropped here undecoded.
    pending.clear();
    viewport = Rect(0, 0, float(screenWidth()), float(screenHeight()));
}

// Every drawn frame comes through here call by call: flattened, keeping one is a few stores.
[[gnu::flatten]] void RecordingPainter::clearNow(Color color) {
    calls.push_back(DrawCall{DrawCall::Kind::Clear, 0, viewport, viewport, color});
}

[[gnu::flatten]] void RecordingPainter::drawTextureNow(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) {
    if (!textures.contains(id)) return;   // as a window draws nothing for an unknown texture
    calls.push_back(DrawCall{DrawCall::Kind::Texture, id, dst, viewport, tint, angleDeg, flipX, flipY});
}

[[gnu::flatten]] void RecordingPainter::fillRectNow(const Rect& dst, Color color) {
    calls.push_back(DrawCall{DrawCall::Kind::Fill, 0, dst, viewport, color});
}

[[gnu::flatten]] void RecordingPainter::drawCircleNow(Vec2 center, float radius, Color color) {
    if (radius <= 0) return;
    calls.push_back(DrawCall{DrawCall::Kind::Circle, 0, Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius),
                             viewport, color});
}

const std::string& RecordingPainter::textureName(TextureId id) const {
    // Static, so the returned reference stays valid.
    static const std::string none;
    const Texture* t = textures.find(id);
    return t ? t->name : none;
}

bool RecordingPainter::isText(TextureId id) const {
    const Texture* t = textures.find(id);
    return t && t->text;
}

void RecordingPainter::clear(Color color) {
    settle();
    clearNow(color);
}

void RecordingPainter::drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) {
    settle();
    drawTextureNow(id, dst, angleDeg, flipX, flipY, tint);
}

void RecordingPainter::fillRect(const Rect& dst, Color color) {
    settle();
    fillRectNow(dst, color);
}

void RecordingPainter::drawCircle(Vec2 center, float radius, Color color) {
    settle();
    drawCircleNow(center, radius, color);
}

void RecordingPainter::drawCommands(const DrawCommand* first, size_t count) {
    // An earlier block must become calls first, since assign overwrites it.
    settle();
    // A copy of bytes into storage kept from frame to frame: most frames drawn are never looked at.
    pending.assign(first, first + count);
}

void RecordingPainter::settlePending() {
    for (const DrawCommand& c : pending) {
        switch (c.kind) {
            // Adds no call itself, but is stamped on those that follow.
            case DrawCommand::Kind::Viewport: viewport = c.rect; break;
            case DrawCommand::Kind::Clear: clearNow(c.color); break;
            case DrawCommand::Kind::Texture: drawTextureNow(c.texture, c.rect, c.angle, c.flipX, c.flipY, c.color); break;
            case DrawCommand::Kind::Fill: fillRectNow(c.rect, c.color); break;
            // A circle command carries its centre in x and y and its radius in width.
            case DrawCommand::Kind::Circle: drawCircleNow({c.rect.x, c.rect.y}, c.rect.width, c.color); break;
        }
    }
    pending.clear();
}
