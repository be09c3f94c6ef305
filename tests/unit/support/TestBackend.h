/*
 * Stands in for the screen, input and sound, so a test can feed the engine and look at what it
 * asked for. Input queued in the pending fields is handed over by the next pollInput and then
 * forgotten. Sound calls go into one log in call order, while a separate map keeps the channels
 * that have not been stopped.
 */
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/RecordingPainter.h"

// A backend that records the frame's draw calls and what the game asks of the sound system.
class TestBackend : public RecordingPainter {
public:
    // Stop entries carry volume 0, and loop is filled from the call for Play alone; the other
    // kinds log false.
    struct AudioCall {
        enum class Kind { Play, Stop, OneShot, Volume } kind;
        ClipId clip;
        float volume;
        bool loop;
    };

    int width = 540;
    int height = 960;
    std::optional<Rect> safe;                  // unset: the whole screen
    std::vector<PointerEvent> pendingPointer;  // handed to the next frame's input
    std::vector<AudioCall> audio;
    std::vector<std::string> loadedPaths;
    InputEvents pendingKeys;                   // typed text, erasing and Enter handed to the next frame's input
    std::optional<std::string> pendingComposition;
    int textInputStarts = 0, textInputStops = 0;
    int glyphWidth = 0;                        // pixels per code point in measureText
    std::vector<std::string> renderedTexts;

    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    Rect safeArea() const override { return safe ? *safe : Backend::safeArea(); }

    void pollInput(InputEvents& out) override {
        out.pointer = std::move(pendingPointer);
        pendingPointer.clear();
        out.edits = std::move(pendingKeys.edits);
        pendingKeys.edits.clear();
        out.composition = std::move(pendingComposition);
        // A moved-from optional still holds a value, so without the reset the next frames would
        // each report a composition again.
        pendingComposition.reset();
    }
    void startTextInput() override { ++textInputStarts; }
    void stopTextInput() override { ++textInputStops; }
    // Both events arrive in the same frame's input, press first.
    void click(Vec2 at) {
        pendingPointer.push_back({PointerEvent::Kind::Down, at});
        pendingPointer.push_back({PointerEvent::Kind::Up, at});
    }

    TextureId renderText(const std::string& text, const TextStyle& style, int& w, int& h) override {
        renderedTexts.push_back(text);
        return RecordingPainter::renderText(text, style, w, h);
    }
    int measureText(const std::string& text, int fontSize, bool bold) override {
        // At width 0 the base class measures. Otherwise each byte that is not a UTF-8 continuation
        // byte counts as one code point: "aé" is three bytes but two points, so a glyph width of
        // 10 gives 20.
        if (glyphWidth == 0) return RecordingPainter::measureText(text, fontSize, bold);
        int points = 0;
        for (char c : text) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return points * glyphWidth;
    }
    std::optional<std::string> clipboard;   // what was put on the clipboard last
    bool setClipboardText(const std::string& utf8) override {
        clipboard = utf8;
        return true;
    }

    ClipId loadClip(const std::string& path) override {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return 0;
        loadedPaths.push_back(path);
        // The id is the path's place in loadedPaths counted from 1, which leaves 0 for a missing
        // file; loading a path twice gives two ids.
        return ClipId(loadedPaths.size());
    }
    ChannelId playClip(ClipId clip, float volume, bool loop) override {
        ChannelId channel = nextChannel++;
        channels[channel] = clip;
        audio.push_back({AudioCall::Kind::Play, clip, volume, loop});
        return channel;
    }
    void setChannelVolume(ChannelId channel, float volume) override {
        audio.push_back({AudioCall::Kind::Volume, channels[channel], volume, false});
    }
    void stopChannel(ChannelId channel) override {
        // Logged before the erase, while the map still knows which clip the channel plays.
        audio.push_back({AudioCall::Kind::Stop, channels[channel], 0.0f, false});
        channels.erase(channel);
    }
    void playOneShot(ClipId clip, float volume) override {
        // A one-shot gets no channel, so it shows up in the log but not in playing().
        audio.push_back({AudioCall::Kind::OneShot, clip, volume, false});
    }

    size_t count(AudioCall::Kind kind) const {
        size_t n = 0;
        for (const AudioCall& c : audio) n += c.kind == kind ? 1 : 0;
        return n;
    }
    // Clips on channels still playing.
    std::vector<ClipId> playing() const {
        std::vector<ClipId> out;
        for (const auto& [channel, clip] : channels) out.push_back(clip);
        return out;
    }

private:
    ChannelId nextChannel = 0;
    std::map<ChannelId, ClipId> channels;
};
