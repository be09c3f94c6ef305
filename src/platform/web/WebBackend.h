#pragma once
#include <string>
#include <unordered_map>

#include "engine/backend/Backend.h"

// The engine backend of the browser: the page's canvas (Canvas 2D at device-pixel resolution),
// its fonts, pointer and key events, and Web Audio, all through the JavaScript bridges. Pictures
// are the SVG files themselves, which the browser rasterises at whatever size they are drawn, so
// one texture serves a picture at every size. Draw coordinates are canvas pixels. The canvas
// keeps its picture between frames, so a frame redraws only the part the engine says changed.
class WebBackend : public Backend {
public:
    WebBackend();

    int screenWidth() const override;
    int screenHeight() const override;
    Rect safeArea() const override;

    void pollInput(InputEvents& out) override;
    void startTextInput() override;
    void stopTextInput() override;
    void setTextInputArea(const Rect& screenPixels) override;

    TextureId loadTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    TextureId renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) override;
    int measureText(const std::string& utf8, int fontSize, bool bold) override;
    void releaseTexture(TextureId id) override;

    void setDamage(const Rect& pixels) override;
    void beginFrame() override;
    void setViewport(const Rect& pixels) override;
    void clear(Color color) override;
    void drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) override;
    void fillRect(const Rect& dst, Color color) override;
    void drawCircle(Vec2 center, float radius, Color color) override;
    void endFrame() override {}
    bool savePng(const std::string& path) override;
    bool savePngRect(const std::string& path, const Rect& pixels) override;
    bool setClipboardText(const std::string& utf8) override;

    ClipId loadClip(const std::string& path) override;
    ChannelId playClip(ClipId clip, float volume, bool loop) override;
    void setChannelVolume(ChannelId channel, float volume) override;
    void stopChannel(ChannelId channel) override;
    void playOneShot(ClipId clip, float volume) override;

private:
    static void readInput(const std::string& json, InputEvents& out);

    std::unordered_map<std::string, TextureId> pictures;   // by path
    std::unordered_map<TextureId, std::string> pictureOf;
    // The line breaking measures the same words again and again; the page's answer is kept.
    std::unordered_map<std::string, int> measured;
    // The part of the canvas this frame redraws (the canvas keeps the rest), and the viewport
    // within it; both in whole pixels.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    Box damage;
    bool damageSet = false;
    Box viewport;
    bool clipEmpty = false;
};
