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
    void setViewport(const Rect& pixels) override;
    void clear(Color color) override;
    void drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) override;
    void fillRect(const Rect& dst, Color color) override;
    void drawCircle(Vec2 center, float radius, Color color) override;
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
