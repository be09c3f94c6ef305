/*
 * Turns the engine's calls for drawing, input, text and sound into calls on the page, and keeps
 * just enough state to skip needless ones. A frame goes in order: setDamage names the changed
 * part, beginFrame consumes it and resets the viewport, setViewport narrows drawing within it, and
 * the draw calls follow. An empty intersection sets clipEmpty, which makes the draw calls return
 * early. Picture ids and text widths are cached here so that repeated requests do not cross into
 * JavaScript.
 */
#include "platform/web/WebBackend.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "platform/web/Bridge.h"
#include "platform/web/BrowserText.h"

namespace {
// measureText empties the whole cache at this many entries, which bounds its memory without
// tracking which texts were used last.
constexpr size_t kMeasuredKept = 4096;
}

WebBackend::WebBackend() {
    hamsterCanvasInit();
    hamsterInputInit();
}

int WebBackend::screenWidth() const { return hamsterCanvasWidth(); }
int WebBackend::screenHeight() const { return hamsterCanvasHeight(); }

// The y of the result is the bottom inset, so the rectangle is measured up from the bottom edge:
// on a 400 by 800 canvas, insets of 40 at the top and 20 at the bottom give y 20 and height 740.
Rect WebBackend::safeArea() const {
    int insets[4] = {0, 0, 0, 0};   // top, right, bottom, left
    hamsterCanvasSafeInsets(insets);
    const float w = float(screenWidth()), h = float(screenHeight());
    return Rect(float(insets[3]), float(insets[2]), std::max(0.0f, w - float(insets[1] + insets[3])),
                std::max(0.0f, h - float(insets[0] + insets[2])));
}

void WebBackend::pollInput(InputEvents& out) {
    if (std::optional<std::string> json = BrowserText::take(hamsterInputTake())) readInput(*json, out);
    // The flag is only ever raised here, so a loss already noted in the caller's events is kept.
    if (hamsterCanvasTakeLost()) out.pictureLost = true;
}

void WebBackend::readInput(const std::string& json, InputEvents& out) {
    // With exceptions turned off, malformed text parses to a discarded value, which is not an
    // object and ends the read on the next line.
    nlohmann::json in = nlohmann::json::parse(json, nullptr, false);
    if (!in.is_object()) return;
    for (const auto& p : in.value("p", nlohmann::json::array())) {
        // Each pointer entry is kind, x and y; another length is skipped, so the indexing below
        // stays in range.
        if (!p.is_array() || p.size() != 3) continue;
        const int kind = p[0].get<int>();
        PointerEvent e;
        e.kind = kind == 0 ? PointerEvent::Kind::Down : kind == 1 ? PointerEvent::Kind::Up : PointerEvent::Kind::Move;
        e.position = Vec2(p[1].get<float>(), p[2].get<float>());
        out.pointer.push_back(e);
    }
    // The edits in order: a text typed, 1 for a key erasing, 2 for Enter.
    for (const auto& k : in.value("k", nlohmann::json::array())) {
        if (k.is_string()) out.typed(k.get<std::string>());
        else if (k == 1) out.erased();
        else if (k == 2) out.entered();
    }
    // A missing "c" leaves the composition as it was, while an empty string replaces it and so
    // clears it.
    if (in.contains("c") && in["c"].is_string()) out.composition = in["c"].get<std::string>();
    out.escape = out.escape || in.value("x", false);
}

void WebBackend::startTextInput() { hamsterInputText(1); }
void WebBackend::stopTextInput() { hamsterInputText(0); }
void WebBackend::setTextInputArea(const Rect& r) { hamsterInputTextArea(r.x, r.y, r.width, r.height); }

// The requested size is ignored, since one id serves every size. Both maps are filled together,
// because releaseTexture has to find the path from the id.
TextureId WebBackend::loadTexture(const std::string& path, int, int) {
    if (auto it = pictures.find(path); it != pictures.end()) return it->second;
    TextureId id = hamsterPictureLoad(path.c_str());
    pictures[path] = id;
    pictureOf[id] = path;
    return id;
}

TextureId WebBackend::renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    width = 0;
    // The line height is set before the early return, so an empty text still takes up a line
    // although it has width 0 and id 0, which drawTexture skips.
    height = hamsterTextLineHeight(style.fontSize, style.bold);
    if (utf8.empty() || style.fontSize <= 0) return 0;
    int size[2] = {0, 0};
    const Color c = style.color.clamped();
    TextureId id = hamsterTextRender(utf8.c_str(), style.fontSize, style.bold, c.r, c.g, c.b, c.a, size);
    width = size[0];
    height = size[1];
    return id;
}

int WebBackend::measureText(const std::string& utf8, int fontSize, bool bold) {
    if (utf8.empty() || fontSize <= 0) return 0;
    // The letter between size and text keeps keys apart: size 2 with "4x" gives "2r4x", size 24
    // with "x" gives "24rx".
    std::string key = std::to_string(fontSize) + (bold ? "b" : "r") + utf8;
    if (auto it = measured.find(key); it != measured.end()) return it->second;
    if (measured.size() >= kMeasuredKept) measured.clear();
    int width = hamsterTextMeasure(utf8.c_str(), fontSize, bold);
    measured.emplace(std::move(key), width);
    return width;
}

// Text textures are not in pictureOf and go straight to the page's release. For a picture, the
// path entry must go first, because it->second lives inside the pictureOf entry erased after it.
void WebBackend::releaseTexture(TextureId id) {
    if (auto it = pictureOf.find(id); it != pictureOf.end()) {
        pictures.erase(it->second);
        pictureOf.erase(it);
    }
    hamsterTextureRelease(id);
}

// Rounds outward so that partly touched pixels are redrawn too: x 10.4 with width 5.2 covers
// pixels 10 to 16. The box is then cut to the canvas.
void WebBackend::setDamage(const Rect& pixels) {
    damage.x0 = std::max(int(std::floor(pixels.x)), 0);
    damage.y0 = std::max(int(std::floor(pixels.y)), 0);
    damage.x1 = std::min(int(std::ceil(pixels.x + pixels.width)), screenWidth());
    damage.y1 = std::min(int(std::ceil(pixels.y + pixels.height)), screenHeight());
    damageSet = true;
}

void WebBackend::beginFrame() {
    // Damage counts for one frame only; without a new setDamage call the next frame redraws the
    // whole canvas.
    if (!damageSet) damage = Box{0, 0, screenWidth(), screenHeight()};
    damageSet = false;
    viewport = damage;
    clipEmpty = damage.empty();
    if (!clipEmpty) hamsterFrameBegin(damage.x0, damage.y0, damage.x1, damage.y1);
}

// For example, a viewport ending at 100.5 and one starting there both round that edge to 101.
void WebBackend::setViewport(const Rect& pixels) {
    // Edges are rounded separately so that neighbouring viewports share their border exactly.
    viewport.x0 = std::max(int(std::lround(pixels.x)), damage.x0);
    viewport.y0 = std::max(int(std::lround(pixels.y)), damage.y0);
    viewport.x1 = std::min(int(std::lround(pixels.x + pixels.width)), damage.x1);
    viewport.y1 = std::min(int(std::lround(pixels.y + pixels.height)), damage.y1);
    // Cutting to the damage can only shrink the box, so after an empty damage the viewport stays
    // empty and the page gets no calls for a frame that was never begun.
    clipEmpty = viewport.empty();
    if (!clipEmpty) hamsterFrameViewport(viewport.x0, viewport.y0, viewport.x1, viewport.y1);
}

void WebBackend::clear(Color color) {
    if (clipEmpty) return;
    const Color c = color.clamped();
    // Clears the viewport's box alone, since the rest of the canvas still holds picture that is to
    // be kept.
    hamsterFrameClear(viewport.x0, viewport.y0, viewport.x1, viewport.y1, c.r, c.g, c.b, c.a);
}

void WebBackend::drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) {
    if (clipEmpty || id == 0) return;
    const Color t = tint.clamped();
    if (!showsOnScreen(t.a)) return;
    hamsterFrameDraw(id, dst.x, dst.y, dst.width, dst.height, angleDeg, flipX, flipY, t.r, t.g, t.b, t.a);
}

void WebBackend::fillRect(const Rect& dst, Color color) {
    if (clipEmpty) return;
    const Color c = color.clamped();
    hamsterFrameFill(dst.x, dst.y, dst.width, dst.height, c.r, c.g, c.b, c.a);
}

void WebBackend::drawCircle(Vec2 center, float radius, Color color) {
    if (clipEmpty || radius <= 0) return;
    const Color c = color.clamped();
    hamsterFrameCircle(center.x, center.y, radius, c.r, c.g, c.b, c.a);
}

bool WebBackend::savePng(const std::string& path) {
    return hamsterFrameSavePng(path.c_str(), 0, 0, screenWidth(), screenHeight()) != 0;
}

bool WebBackend::savePngRect(const std::string& path, const Rect& pixels) {
    // Whole pixels inside the frame; what lies outside it was never drawn.
    int x0 = std::max(0, int(std::floor(pixels.x))), y0 = std::max(0, int(std::floor(pixels.y)));
    // The width is truncated and counted from the rounded left edge: x 10.7 with width 20.9
    // captures 10 to 30.
    int x1 = std::min(screenWidth(), x0 + int(pixels.width)), y1 = std::min(screenHeight(), y0 + int(pixels.height));
    if (x1 <= x0 || y1 <= y0) {
        Debug::logError("nothing of the frame lies in the rectangle to capture");
        return false;
    }
    // The page takes a width and height here, unlike the frame calls above, which take two
    // corners.
    return hamsterFrameSavePng(path.c_str(), x0, y0, x1 - x0, y1 - y0) != 0;
}

bool WebBackend::setClipboardText(const std::string& utf8) { return hamsterClipboardSet(utf8.c_str()) != 0; }

ClipId WebBackend::loadClip(const std::string& path) { return hamsterAudioLoad(path.c_str()); }

ChannelId WebBackend::playClip(ClipId clip, float volume, bool loop) {
    return hamsterAudioPlay(clip, clamp01(volume), loop);
}

// A negative channel is ignored here and in stopChannel, so callers need not check for one first.
void WebBackend::setChannelVolume(ChannelId channel, float volume) {
    if (channel >= 0) hamsterAudioVolume(channel, clamp01(volume));
}

void WebBackend::stopChannel(ChannelId channel) {
    if (channel >= 0) hamsterAudioStop(channel);
}

// The channel id is dropped, so a one-shot cannot be stopped or changed in volume later.
void WebBackend::playOneShot(ClipId clip, float volume) { hamsterAudioPlay(clip, clamp01(volume), false); }
