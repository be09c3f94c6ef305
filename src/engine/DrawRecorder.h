#pragma once
#include <vector>

#include "engine/DrawCommand.h"
#include "engine/backend/Backend.h"

// Stands between the engine's draw passes and the backend: the frame's draw calls are kept, not
// drawn, so that a frame whose calls equal those of the picture on screen is never drawn or
// presented. Everything else (pictures, texts, sound, input) goes straight to the backend.
class DrawRecorder final : public Backend {
public:
    explicit DrawRecorder(Backend& target) : target(&target) {}

    // Starts keeping a new frame's calls.
    void begin();
    // True when the kept frame differs from the one last shown, or a redraw was asked for.
    bool changed() const {
        // Asked twice a frame (before and after the end-of-frame tasks): compared once.
        if (!verdictKnown) {
            verdict = stale || recording.size() != shown.size() ||
                      !DrawCommand::sameBytes(recording.data(), shown.data(), recording.size());
            verdictKnown = true;
        }
        return verdict;
    }
    // Draws the kept frame on the backend (without presenting) and takes it as the one shown.
    void replay();
    // The end of the frame: texture releases asked for while recording are carried out now, as
    // the kept calls may still have drawn with them.
    void finish();
    // The next frame is drawn even if its calls equal the last shown (the picture was lost, or
    // what is on screen is not what the calls say).
    void invalidate() {
        stale = true;
        verdictKnown = false;
    }
    // A frame that draws nothing (viewports alone) while nothing has been shown yet, like a scene
    // that only passes through on the way to the first real one: there is no picture to present.
    bool blankBeforeFirstPicture() const;
    const std::vector<DrawCommand>& frame() const { return recording; }
    // How many calls the frame has so far, and calls kept from an earlier frame added to it as
    // they were (a part of the picture known to draw the same).
    size_t count() const { return recording.size(); }
    void append(const DrawCommand* first, size_t n) {
        verdictKnown = false;
        recording.insert(recording.end(), first, first + n);
    }

    int screenWidth() const override { return target->screenWidth(); }
    int screenHeight() const override { return target->screenHeight(); }
    Rect safeArea() const override { return target->safeArea(); }
    void pollInput(InputEvents& out) override { target->pollInput(out); }
    void startTextInput() override { target->startTextInput(); }
    void stopTextInput() override { target->stopTextInput(); }
    TextureId loadTexture(const std::string& path, int pixelWidth, int pixelHeight) override {
        return target->loadTexture(path, pixelWidth, pixelHeight);
    }
    TextureId renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) override {
        return target->renderText(utf8, style, width, height);
    }
    int measureText(const std::string& utf8, int fontSize, bool bold) override {
        return target->measureText(utf8, fontSize, bold);
    }
    void releaseTexture(TextureId id) override;

    void beginFrame() override {}
    // The draw calls come by the dozen every frame: defined here, so that a pass that knows it
    // draws into the recorder keeps a call in a few stores, without a call.
    void setViewport(const Rect& pixels) override { keep(DrawCommand::Kind::Viewport).rect = pixels; }
    void clear(Color color) override { keep(DrawCommand::Kind::Clear).color = color; }
    void drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) override {
        DrawCommand& c = keep(DrawCommand::Kind::Texture);
        c.texture = id;
        c.rect = dst;
        c.color = tint;
        c.angle = angleDeg;
        c.flipX = flipX;
        c.flipY = flipY;
    }
    void fillRect(const Rect& dst, Color color) override {
        DrawCommand& c = keep(DrawCommand::Kind::Fill);
        c.rect = dst;
        c.color = color;
    }
    void drawCircle(Vec2 center, float radius, Color color) override {
        DrawCommand& c = keep(DrawCommand::Kind::Circle);
        c.rect = Rect(center.x, center.y, radius, 0);
        c.color = color;
    }
    void endFrame() override {}
    bool savePng(const std::string& path) override { return target->savePng(path); }

    ClipId loadClip(const std::string& path) override { return target->loadClip(path); }
    ChannelId playClip(ClipId clip, float volume, bool loop) override { return target->playClip(clip, volume, loop); }
    void setChannelVolume(ChannelId channel, float volume) override { target->setChannelVolume(channel, volume); }
    void stopChannel(ChannelId channel) override { target->stopChannel(channel); }
    void playOneShot(ClipId clip, float volume) override { target->playOneShot(clip, volume); }

private:
    // The frame is compared with the shown one once, whole, when it is done: one pass over
    // bytes costs less than a test at every call.
    DrawCommand& keep(DrawCommand::Kind kind) {
        verdictKnown = false;
        DrawCommand& c = recording.emplace_back();
        c.kind = kind;
        return c;
    }
    Backend* target;
    std::vector<DrawCommand> recording;
    std::vector<DrawCommand> shown;
    std::vector<TextureId> releases;
    bool recordingFrame = false;
    mutable bool verdictKnown = false, verdict = true;
    bool stale = true;   // nothing has been shown yet
    bool everShown = false;
};
