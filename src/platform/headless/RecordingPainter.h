#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawCommand.h"
#include "engine/backend/Backend.h"
#include "platform/headless/DrawCall.h"
#include "platform/headless/TextureTable.h"

// The drawing half of a backend without a screen: no pixels, but every draw call of the frame
// in order, so that sorting, interface drawing and overlays run and can be checked as in a
// window. Only the frame being drawn (or the last one drawn) is kept, so memory stays bounded.
class RecordingPainter : public Backend {
public:
    // Pictures get one id per path; texts one per render, until released.
    TextureId loadTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    TextureId renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) override;
    // A rough width: layouts need one, and the game's logic never depends on it.
    int measureText(const std::string& utf8, int fontSize, bool bold) override;
    void releaseTexture(TextureId id) override;

    // Every frame drawn is recorded whole.
    bool wantsDamage() const override { return false; }
    // Seen unless told otherwise: tests read the calls back.
    bool framesSeen() const override { return seen; }
    void setFramesSeen(bool on) { seen = on; }
    void beginFrame() override;
    void setViewport(const Rect& pixels) override {
        settle();
        viewport = pixels;
    }
    void clear(Color color) override;
    void drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) override;
    void fillRect(const Rect& dst, Color color) override;
    void drawCircle(Vec2 center, float radius, Color color) override;
    // Kept as they came and turned into draw calls only when something looks at them or could
    // change what they mean (a texture made or released, a call made one by one).
    void drawCommands(const DrawCommand* first, size_t count) override;
    void endFrame() override { ++presented; }
    bool savePng(const std::string& /*path*/) override { return false; }

    const std::vector<DrawCall>& frameCalls() const {
        settle();
        return calls;
    }
    // Frames drawn and presented so far: a frame that would show the same picture is neither.
    int framesPresented() const { return presented; }
    // The picture's path or the text a texture was made from; empty for an unknown id.
    const std::string& textureName(TextureId id) const;
    bool isText(TextureId id) const;

private:
    struct Texture {
        std::string name;
        bool text = false;
    };
    // Turns the commands taken whole into draw calls, as if they had come one by one.
    void settle() const {
        if (!pending.empty()) const_cast<RecordingPainter*>(this)->settlePending();
    }
    void settlePending();
    void clearNow(Color color);
    void drawTextureNow(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint);
    void fillRectNow(const Rect& dst, Color color);
    void drawCircleNow(Vec2 center, float radius, Color color);

    std::vector<DrawCall> calls;
    std::vector<DrawCommand> pending;
    Rect viewport;
    std::unordered_map<std::string, TextureId> pictures;
    TextureTable<Texture> textures;
    TextureId nextTexture = 1;
    int presented = 0;
    bool seen = true;
};
