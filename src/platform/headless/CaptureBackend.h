#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/DrawCommand.h"
#include "engine/backend/Backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/headless/TextureTable.h"

// The driver's backend: everything goes to the headless backend, and a frame that a capture was
// asked for is also drawn for real by an offscreen renderer, so that the screenshot file holds
// the picture of that frame. Frames without a capture cost what the recording painter costs.
//
// Texture ids are this class's own: it remembers what each one is (a picture file at a size, or
// a line of text) and makes it on the offscreen renderer only when a captured frame draws it.
// Layout stays the headless backend's, so a captured text sits where the headless layout put
// it, drawn at its real size in the middle of the box that layout gave it.
class CaptureBackend : public Backend {
public:
    // Makes the offscreen renderer for a screen of this size; null when it cannot.
    using RendererFactory = std::function<std::unique_ptr<Backend>(int width, int height)>;

    CaptureBackend(Backend& inner, RendererFactory factory);
    // The headless backend's screen never changes size, so the engine's many asks a frame are
    // answered here without a call.
    CaptureBackend(HeadlessBackend& inner, RendererFactory factory);
    ~CaptureBackend() override;

    int screenWidth() const override { return fixedWidth ? fixedWidth : inner.screenWidth(); }
    int screenHeight() const override { return fixedHeight ? fixedHeight : inner.screenHeight(); }
    Rect safeArea() const override { return inner.safeArea(); }

    void pollInput(InputEvents& out) override { inner.pollInput(out); }
    void startTextInput() override { inner.startTextInput(); }
    void stopTextInput() override { inner.stopTextInput(); }

    TextureId loadTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    TextureId renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) override;
    int measureText(const std::string& utf8, int fontSize, bool bold) override {
        return inner.measureText(utf8, fontSize, bold);
    }
    void releaseTexture(TextureId id) override;

    // The recording is whole, and so is a captured frame.
    bool wantsDamage() const override { return false; }
    // A frame a capture was asked for is drawn even when nobody looks at the others.
    bool framesSeen() const override { return captureAsked || inner.framesSeen(); }
    void beginFrame() override;
    void setViewport(const Rect& pixels) override;
    void clear(Color color) override;
    void drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) override;
    void fillRect(const Rect& dst, Color color) override;
    void drawCircle(Vec2 center, float radius, Color color) override;
    // Without a capture, the frame goes to the headless backend whole, its texture ids made the
    // headless backend's.
    void drawCommands(const DrawCommand* first, size_t count) override;
    void endFrame() override;
    bool savePng(const std::string& path) override;
    bool savePngRect(const std::string& path, const Rect& pixels) override;
    void requestCapture() override;
    bool setClipboardText(const std::string& utf8) override { return inner.setClipboardText(utf8); }

    ClipId loadClip(const std::string& path) override { return inner.loadClip(path); }
    ChannelId playClip(ClipId clip, float volume, bool loop) override { return inner.playClip(clip, volume, loop); }
    void setChannelVolume(ChannelId channel, float volume) override { inner.setChannelVolume(channel, volume); }
    void stopChannel(ChannelId channel) override { inner.stopChannel(channel); }
    void playOneShot(ClipId clip, float volume) override { inner.playOneShot(clip, volume); }

    // Called with the path of every screenshot file written.
    std::function<void(const std::string& path)> onCapture;

private:
    struct Texture {
        TextureId innerId = 0;
        std::string path;        // a picture file, or empty for a line of text
        int width = 0, height = 0;
        std::string text;
        TextStyle style;
        TextureId drawnId = 0;   // on the offscreen renderer, once a captured frame drew it
        int drawnWidth = 0, drawnHeight = 0;
    };
    bool capturing() const { return frameOpen && renderer; }
    Backend* offscreen();
    TextureId drawnTexture(Texture& texture);
    void forgetDrawnTextures();
    bool written(bool ok, const std::string& path);

    Backend& inner;
    int fixedWidth = 0, fixedHeight = 0;   // the inner backend's screen when it never changes
    RendererFactory factory;
    std::unique_ptr<Backend> renderer;
    bool factoryFailed = false;
    bool captureAsked = false;
    bool frameOpen = false;      // a captured frame is being drawn
    TextureTable<Texture> textures;
    std::map<std::tuple<std::string, int, int>, TextureId> pictures;
    // A texture's id is the inner backend's own where it has one (and no other texture here has
    // it), so that a frame without a capture is handed on as it is; the others have ids from a
    // range the inner backend's counting never reaches, and are made its ids as a frame is handed on.
    static constexpr TextureId kOwnIds = TextureId(1) << 30;
    TextureId idFor(TextureId innerId);
    TextureId nextOwnId = 0;
    std::vector<DrawCommand> forwarded;   // kept from frame to frame for its storage
};
