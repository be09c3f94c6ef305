#pragma once
#include <array>
#include <future>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "engine/backend/Backend.h"
#include "platform/sdl/AudioDevice.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/SdlOptions.h"
#include "platform/sdl/SoundBank.h"

#include <SDL_pixels.h>
#include <SDL_rect.h>

struct SDL_Keysym;
struct SDL_Surface;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

// The engine backend for a real window: SDL2 rendering, SDL2_image pictures, SDL2_ttf text with
// a CJK font found through fontconfig, and sound through our own mixer on SDL's audio device
// (silent when no audio device opens).
// Draw coordinates are absolute output pixels; setViewport only clips (SDL_RenderSetClipRect).
// One a process: its end leaves the sound device for the process's exit to close.
struct SdlImageLibrary;

class SdlBackend : public Backend {
public:
    // Null (and logged) when no window or renderer could be made.
    static std::unique_ptr<SdlBackend> create(const SdlOptions& options);
    // A backend that draws frames of this size into memory, for screenshots without a display.
    static std::unique_ptr<Backend> createOffscreen(int width, int height);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    int screenWidth() const override { return outputWidth; }
    int screenHeight() const override { return outputHeight; }

    void pollInput(InputEvents& out) override;
    void startTextInput() override;
    void stopTextInput() override;
    void setTextInputArea(const Rect& area) override;

    TextureId loadTexture(const std::string& path, int pixelWidth, int pixelHeight) override;
    TextureId renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) override;
    int measureText(const std::string& utf8, int fontSize, bool bold) override;
    void releaseTexture(TextureId id) override;

    void setDamage(const Rect& pixels) override;
    void beginFrame() override;
    void setViewport(const Rect& pixels) override;
    void clear(Color color) override;
    void drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY,
                     Color tint) override;
    void fillRect(const Rect& dst, Color color) override;
    void drawCircle(Vec2 center, float radius, Color color) override;
    void endFrame() override;
    bool savePng(const std::string& path) override;
    bool savePngRect(const std::string& path, const Rect& pixels) override;
    bool setClipboardText(const std::string& utf8) override;

    ClipId loadClip(const std::string& path) override;
    ChannelId playClip(ClipId clip, float volume, bool loop) override;
    void setChannelVolume(ChannelId channel, float volume) override;
    void stopChannel(ChannelId channel) override;
    void playOneShot(ClipId clip, float volume) override;

    bool audioAvailable() const { return audioOpen; }
    // Opens the sound device, once; until then sounds go to the mixer and start when it opens.
    // Opening takes a sound server's round trips, so the game does it after its first picture.
    void openAudio();
    // Waits for what is being written for the next launch (a face's light copy); the process
    // may end without the rest of the teardown after it.
    void finishWrites();
    // The memory of the window's surface when frames are drawn straight into it, else none: the
    // first frame writes every page of it, which the caller may have mapped ahead (PagePrefault).
    std::pair<void*, std::size_t> windowSurfaceMemory();

private:
    static void pasteInto(InputEvents& out, const SDL_Keysym& key);
    SdlBackend() = default;
    bool open(const SdlOptions& options);
    bool openOffscreen(const SdlOptions& options);
    void initPicturesAndText();
    bool writePng(const std::string& path, int x, int y, int width, int height);
    void refreshOutputSize();
    Vec2 windowToOutput(float x, float y) const;

    struct Texture {
        SDL_Texture* texture = nullptr;
        std::string cacheKey;   // empty for text, which is never cached
        bool opaque = false;    // every pixel opaque: drawn as a copy, which blends to the same pixels
    };
    TextureId addTexture(SDL_Texture* texture, std::string cacheKey, bool opaque = false);
    // A picture's texture, kept under its (path, width, height) so that it is loaded once.
    TextureId addCachedTexture(const std::tuple<std::string, int, int>& key, SDL_Texture* texture, bool opaque);
    Texture* lookupEntry(TextureId id);
    SDL_Texture* lookupTexture(TextureId id);
    SDL_Texture* circleTexture();
    // A half-transparent fill blended straight into the software renderer's surface (BlendFill);
    // false when it is left to the renderer.
    bool blendIntoSurface(const Rect& dst, SDL_Color colour);
    // True when the current clip rectangle holds all of area.
    // The renderer's clip rectangle, none when it draws everywhere.
    std::optional<SDL_Rect> clipRect() const;
    bool clipCovers(const SDL_Rect& area) const;
    // Draws the clear still to be drawn, if any, now.
    void drawPendingClear();
    // True when a picture drawn at dst, within the current clip, covers all of that clear.
    bool coversPendingClear(const Rect& dst) const;

    struct FontFace {
        std::string file;
        int index = 0;
        bool realBold = false;   // a bold face; otherwise bold is synthesised
        std::string light;       // its light copy (FontSubset), empty until one has been written
    };
    struct FontChoice {
        FontFace regular;
        FontFace bold;
    };
    bool resolveFonts();
    // Asking fontconfig takes longer than the rest of a launch's text work, so its answer is kept,
    // and on a launch without it the question runs on a worker while the window opens.
    static std::optional<FontChoice> lookupFonts();
    bool readFontChoice();
    void writeFontChoice() const;
    std::string fontChoiceFile;
    // The face to draw this text with: the light copy when it has every character, else the whole face.
    TTF_Font* font(int size, bool bold, const std::string& text);
    TTF_Font* sizedFont(const std::string& file, int index, int size, bool synthesiseBold);
    // Finds the faces' light copies; those still missing are written on a worker, for later launches.
    void findLightFaces();
    // On a launch that knows its faces, their light copies are opened on a worker while SDL's
    // video starts; the first text takes them over.
    void openLightFacesAside();
    void takeFacesOpenedAside();
    static TTF_Font* openFace(const std::string& file, int index, int size);
    std::string fontCache;
    std::future<void> lightFacesWriting;

    ChannelId startOnFreeChannel(ClipId clip, float volume, bool loop);
    int freeVoice(ClipId clip, float volume, bool loop);
    int liveChannel(ChannelId channel) const;

    static constexpr int kChannels = 16;

    bool videoInit = false;
    bool audioInit = false;
    bool imageInit = false;   // SDL_image loaded and initialised
    bool imageErrorLogged = false;
    std::string imageError;   // why SDL_image could not be loaded
    const SdlImageLibrary* images();
    bool ttfInit = false;
    bool audioOpen = false;
    // The mixer, from the window's opening; dropped when no sound device opens.
    std::unique_ptr<AudioDevice> audio;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* offscreenTarget = nullptr;
    int outputWidth = 0;
    int outputHeight = 0;
    bool clipEmpty = false;
    bool keepsPicture = false;
    bool drawsIntoWindowSurface = false;   // the renderer's surface holds the last frame until drawn over
    bool partialFrame = false;   // this frame redraws only `damage`
    SDL_Rect damage{};
    SDL_Rect frameArea{};          // what this frame draws: the damage or the whole output
    bool clearPending = false;     // a clear still to be drawn (see beginFrame)
    SDL_Rect pendingClear{};
    SDL_Color pendingColour{};

    std::unordered_map<TextureId, Texture> textures;
    std::map<std::tuple<std::string, int, int>, TextureId> textureCache;
    std::unique_ptr<RasterCache> pictures;
    std::unordered_set<TextureId> reportedBadTextures;
    TextureId nextTextureId = 1;
    TextureId circle = 0;

    std::optional<bool> fontsResolved;
    std::future<std::optional<FontChoice>> fontLookup;
    FontFace regularFace;
    FontFace boldFace;
    struct OpenFont {
        TTF_Font* font = nullptr;
        int size = 0;
        int style = 0;
    };
    std::map<std::pair<std::string, int>, OpenFont> fonts;   // by file and face index
    std::future<std::vector<std::pair<std::string, OpenFont>>> facesOpening;   // light copies, by file

    SoundBank sounds;
    // What each channel last started, so that a stale id cannot stop a later sound.
    std::array<ChannelId, kChannels> channelOwner{};
    int nextPlay = 1;
    int nextSilentChannel = 0;

    std::optional<std::int64_t> activeFinger;
    bool focusLost = false;
};
