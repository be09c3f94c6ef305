#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

// What an engine backend does for the engine: a screen to draw on, input, sound and pictures.
// Coordinates given to the draw calls are screen pixels with the origin at the top left.
using TextureId = int;   // 0 means "none"
using ClipId = int;      // 0 means "none"
using ChannelId = int;   // -1 means "none"

struct DrawCommand;

struct PointerEvent {
    enum class Kind { Down, Up, Move } kind = Kind::Down;
    Vec2 position;       // screen pixels, origin top left
};

// One thing the keyboard did to the focused field.
struct TextEdit {
    enum class Kind { Insert, Backspace, Enter } kind = Kind::Insert;
    std::string text;           // UTF-8, for Insert
};

struct InputEvents {
    std::vector<PointerEvent> pointer;
    // The field's edits this frame in the order they happened: a key erased and a character
    // typed within one frame must not come out the other way round.
    std::vector<TextEdit> edits;
    std::optional<std::string> composition;   // an input method's text being composed, when it changed
    bool escape = false;        // the window's back/close action for dialogs
    bool quitRequested = false;
    bool focusLost = false;     // window minimised or hidden: the background hook
    bool focusGained = false;
    bool pictureLost = false;   // the window was uncovered or resized: what it showed is gone

    void typed(std::string_view text) {
        if (text.empty()) return;
        if (edits.empty() || edits.back().kind != TextEdit::Kind::Insert) edits.push_back({TextEdit::Kind::Insert, {}});
        edits.back().text += text;
    }
    void erased() { edits.push_back({TextEdit::Kind::Backspace, {}}); }
    void entered() { edits.push_back({TextEdit::Kind::Enter, {}}); }
};

struct TextStyle {
    int fontSize = 24;
    Color color = Color::black();
    bool bold = false;
};

class Backend {
public:
    virtual ~Backend() = default;

    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    // The part of the screen clear of notches, in pixels from the bottom left (as the game expects).
    virtual Rect safeArea() const { return Rect(0, 0, float(screenWidth()), float(screenHeight())); }

    virtual void pollInput(InputEvents& out) = 0;
    virtual void startTextInput() {}
    virtual void stopTextInput() {}
    // Where the focused field is, so that an input method shows its candidates beside it.
    virtual void setTextInputArea(const Rect& /*screenPixels*/) {}

    // Pictures. Paths are absolute. An SVG is rasterised at the given pixel size.
    virtual TextureId loadTexture(const std::string& path, int pixelWidth, int pixelHeight) = 0;
    // A texture holding one line of text (no wrapping); released with releaseTexture.
    // Empty text gives 0 and width 0, with height still set to the font's line height.
    virtual TextureId renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) = 0;
    virtual int measureText(const std::string& utf8, int fontSize, bool bold) = 0;
    virtual void releaseTexture(TextureId id) = 0;

    // A frame is drawn only when it changes the picture, so a window must keep showing the last
    // one presented. Texture ids are never handed out twice: equal ids draw equal pictures.
    virtual void beginFrame() = 0;
    // Said before beginFrame: the part of the screen (whole pixels) where this frame's picture may
    // differ from the last one presented. A backend that keeps its picture between frames may
    // redraw and present only that part; the frame's calls are all made either way.
    virtual void setDamage(const Rect& /*pixels*/) {}
    // False for a backend that has no use for setDamage, which spares the engine working it out.
    virtual bool wantsDamage() const { return true; }
    // False while nobody looks at the frames (a headless run that streams its events): the engine
    // then makes no draw calls for a frame, except one that a capture has been asked for in.
    virtual bool framesSeen() const { return true; }
    // Clips the following draws; their coordinates stay absolute screen pixels.
    virtual void setViewport(const Rect& pixels) = 0;
    virtual void clear(Color color) = 0;                     // fills the current viewport
    // angleDeg turns clockwise on screen about the centre of dst; tint multiplies colour and alpha.
    virtual void drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY,
                             Color tint) = 0;
    virtual void fillRect(const Rect& dst, Color color) = 0;
    virtual void drawCircle(Vec2 center, float radius, Color color) = 0;
    // A frame's calls kept by the engine, made in order between beginFrame and endFrame. A
    // backend that keeps calls rather than pixels may take them all at once.
    virtual void drawCommands(const DrawCommand* first, size_t count);
    virtual void endFrame() = 0;                             // present
    // Writes the frame drawn so far as PNG; false when it could not. Call it after the frame's
    // drawing and before endFrame: once presented, a back buffer's contents are undefined.
    virtual bool savePng(const std::string& path) = 0;
    // The same for a rectangle of the frame (screen pixels, origin top left), as 24-bit RGB.
    virtual bool savePngRect(const std::string& /*path*/, const Rect& /*pixels*/) { return false; }
    // A capture of the frame now being built will be asked for at its end: a backend that does
    // not draw every frame draws this one.
    virtual void requestCapture() {}
    // Puts a UTF-8 text on the system clipboard; false when there is none to put it on.
    virtual bool setClipboardText(const std::string& /*utf8*/) { return false; }

    // Sound. A clip is loaded once; channels are the backend's mixing voices.
    virtual ClipId loadClip(const std::string& path) = 0;
    virtual ChannelId playClip(ClipId clip, float volume, bool loop) = 0;
    virtual void setChannelVolume(ChannelId channel, float volume) = 0;
    virtual void stopChannel(ChannelId channel) = 0;
    virtual void playOneShot(ClipId clip, float volume) = 0;
};
