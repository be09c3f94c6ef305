/*
 * Draws each frame on the inner backend and, while a captured frame is open, a second time on an
 * offscreen renderer made from the factory. requestCapture only sets a flag; the next beginFrame
 * takes it up, and the save calls work until endFrame closes that frame. The texture table ties
 * both sides together: an id given out here leads to the inner backend's texture and to what is
 * needed to make the same texture again offscreen.
 */
#include "platform/headless/CaptureBackend.h"

#include <algorithm>

#include "engine/Debug.h"

CaptureBackend::CaptureBackend(Backend& headless, RendererFactory makeRenderer)
    : inner(headless), factory(std::move(makeRenderer)) {}

CaptureBackend::CaptureBackend(HeadlessBackend& headless, RendererFactory makeRenderer)
    : CaptureBackend(static_cast<Backend&>(headless), std::move(makeRenderer)) {
    // A size of 0 counts as not fixed, and the getters then ask the inner backend.
    fixedWidth = headless.screenWidth();
    fixedHeight = headless.screenHeight();
}

// The inner backend is only referred to, so it must outlive this object, and its textures have to
// be handed back here.
CaptureBackend::~CaptureBackend() {
    for (auto& [id, t] : textures)
        if (t.innerId) inner.releaseTexture(t.innerId);
}

TextureId CaptureBackend::loadTexture(const std::string& path, int pixelWidth, int pixelHeight) {
    auto key = std::make_tuple(path, pixelWidth, pixelHeight);
    // Nothing counts the users of a picture: a repeated load gets the same id, and a single
    // releaseTexture ends it for all of them.
    if (auto it = pictures.find(key); it != pictures.end()) return it->second;
    Texture t;
    t.innerId = inner.loadTexture(path, pixelWidth, pixelHeight);
    t.path = path;
    t.width = pixelWidth;
    t.height = pixelHeight;
    // Taken before the entry is added, since idFor checks the table for ids in use.
    const TextureId id = idFor(t.innerId);
    textures.add(id, std::move(t));
    pictures.emplace(std::move(key), id);
    return id;
}

TextureId CaptureBackend::renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    // The inner backend is asked even for an empty text, so that width and height still come from
    // it.
    TextureId innerId = inner.renderText(utf8, style, width, height);
    if (utf8.empty()) {
        if (innerId) inner.releaseTexture(innerId);
        return 0;
    }
    Texture t;
    t.innerId = innerId;
    t.text = utf8;
    t.style = style;
    t.width = width;
    t.height = height;
    const TextureId id = idFor(t.innerId);
    textures.add(id, std::move(t));
    return id;
}

// An inner id of 7 that is free here stays 7. An inner id of 0, or one already in the table, gives
// 2^30, then 2^30 + 1 and so on; these numbers are not used again after a release.
TextureId CaptureBackend::idFor(TextureId innerId) {
    if (innerId > 0 && innerId < kOwnIds && !textures.contains(innerId)) return innerId;
    return kOwnIds + nextOwnId++;
}

void CaptureBackend::releaseTexture(TextureId id) {
    Texture* t = textures.find(id);
    if (!t) return;
    if (t->innerId) inner.releaseTexture(t->innerId);
    // A picture's offscreen texture may serve other sizes too (a bitmap is one texture), so only
    // text textures are given back one by one.
    if (t->drawnId && renderer && t->path.empty()) renderer->releaseTexture(t->drawnId);
    // The key is rebuilt from the entry, so this comes before the erase that destroys it.
    if (!t->path.empty()) pictures.erase(std::make_tuple(t->path, t->width, t->height));
    textures.erase(id);
}

Backend* CaptureBackend::offscreen() {
    const int w = inner.screenWidth(), h = inner.screenHeight();
    if (renderer && (renderer->screenWidth() != w || renderer->screenHeight() != h)) {
        // The ids must be cleared along with the old renderer, or drawnTexture would hand them to
        // the new one, which never made them.
        forgetDrawnTextures();
        renderer.reset();
    }
    if (!renderer && factory && !factoryFailed) {
        renderer = factory(w, h);
        // Logged once: every later capture would fail the same way.
        if (!renderer) {
            factoryFailed = true;
            Debug::logError("no offscreen renderer: screenshots cannot be drawn");
        }
    }
    if (!renderer && !factory && !factoryFailed) {
        factoryFailed = true;
        Debug::logError("this build has no offscreen renderer: screenshots cannot be drawn");
    }
    return renderer.get();
}

void CaptureBackend::forgetDrawnTextures() {
    // The renderer's textures go with the renderer.
    for (auto& [id, t] : textures) t.drawnId = 0;
}

void CaptureBackend::requestCapture() {
    captureAsked = true;
    inner.requestCapture();
}

void CaptureBackend::beginFrame() {
    inner.beginFrame();
    frameOpen = captureAsked && offscreen();
    // Cleared even when no renderer could be made: one request covers one frame and is not carried
    // over.
    captureAsked = false;
    if (frameOpen) renderer->beginFrame();
}

void CaptureBackend::setViewport(const Rect& pixels) {
    inner.setViewport(pixels);
    if (capturing()) renderer->setViewport(pixels);
}

void CaptureBackend::clear(Color color) {
    inner.clear(color);
    if (capturing()) renderer->clear(color);
}

TextureId CaptureBackend::drawnTexture(Texture& t) {
    if (t.drawnId) return t.drawnId;
    if (!t.path.empty()) {
        t.drawnId = renderer->loadTexture(t.path, t.width, t.height);
    } else {
        // The real size goes into fields of its own; width and height keep the size that the
        // layout was told.
        t.drawnId = renderer->renderText(t.text, t.style, t.drawnWidth, t.drawnHeight);
    }
    return t.drawnId;
}

void CaptureBackend::drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) {
    Texture* found = textures.find(id);
    if (!found) return;
    Texture& t = *found;
    if (t.innerId) inner.drawTexture(t.innerId, dst, angleDeg, flipX, flipY, tint);
    // A texture that fails offscreen is left out of the screenshot only, and is tried again at its
    // next draw.
    if (!capturing() || !drawnTexture(t)) return;
    Rect to = dst;
    if (t.path.empty() && t.drawnWidth > 0 && t.drawnHeight > 0) {
        // The text at its real size (smaller if it must be to fit), centred in the laid-out box.
        float scale = std::min(1.0f, dst.width / float(t.drawnWidth));
        // A text drawn 200 by 30 in a box 100 by 20 gets scale 0.5, so it is 100 by 15 and sits
        // 2.5 below the top. One drawn 80 by 16 keeps its size and moves in by 10 and 2.
        float w = float(t.drawnWidth) * scale, h = float(t.drawnHeight) * scale;
        to = Rect(dst.x + (dst.width - w) / 2, dst.y + (dst.height - h) / 2, w, h);
    }
    renderer->drawTexture(t.drawnId, to, angleDeg, flipX, flipY, tint);
}

void CaptureBackend::fillRect(const Rect& dst, Color color) {
    inner.fillRect(dst, color);
    if (capturing()) renderer->fillRect(dst, color);
}

void CaptureBackend::drawCircle(Vec2 center, float radius, Color color) {
    inner.drawCircle(center, radius, color);
    if (capturing()) renderer->drawCircle(center, radius, color);
}

void CaptureBackend::drawCommands(const DrawCommand* first, size_t count) {
    // The hand-over below reaches the inner backend only, so in a captured frame it would leave
    // these draws out of the screenshot.
    if (capturing()) {
        Backend::drawCommands(first, count);
        return;
    }
    // Most frames name only textures whose ids are the headless backend's too: those go on as
    // they are.
    const DrawCommand* end = first + count;
    if (std::none_of(first, end, [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::Texture && c.texture >= kOwnIds; })) {
        inner.drawCommands(first, count);
        return;
    }
    // Copied whole (into storage kept from frame to frame), then the ids of this backend's own
    // range made the headless backend's; a texture with nothing behind it is left out, as
    // drawTexture leaves it out.
    forwarded.assign(first, end);
    // Counts the commands that stay and is also the next free place. If the second of three is
    // dropped, the third moves from index 1 + 1 to 1 and two are sent, still in their order.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        DrawCommand& c = forwarded[i];
        if (c.kind == DrawCommand::Kind::Texture && c.texture >= kOwnIds) {
            const Texture* t = textures.find(c.texture);
            if (!t || !t->innerId) continue;
            c.texture = t->innerId;
        }
        if (kept != i) forwarded[kept] = c;
        ++kept;
    }
    inner.drawCommands(forwarded.data(), kept);
}

void CaptureBackend::endFrame() {
    inner.endFrame();
    if (capturing()) renderer->endFrame();
    // Cleared last, because capturing() reads it; from here on the save calls are refused.
    frameOpen = false;
}

bool CaptureBackend::written(bool ok, const std::string& path) {
    // Listeners hear only of files that were saved; the result goes back to the caller unchanged.
    if (ok && onCapture) onCapture(path);
    return ok;
}

bool CaptureBackend::savePng(const std::string& path) {
    if (capturing()) return written(renderer->savePng(path), path);
    Debug::logError("no frame was drawn to capture into " + path);
    return false;
}

bool CaptureBackend::savePngRect(const std::string& path, const Rect& pixels) {
    if (capturing()) return written(renderer->savePngRect(path, pixels), path);
    Debug::logError("no frame was drawn to capture into " + path);
    return false;
}
