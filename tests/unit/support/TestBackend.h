#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"

// A backend that draws nothing and records what the game asks of the sound system.
class TestBackend : public Backend {
public:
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

    bool draws() const override { return false; }
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    Rect safeArea() const override { return safe ? *safe : Backend::safeArea(); }

    void pollInput(InputEvents& out) override {
        out.pointer = std::move(pendingPointer);
        pendingPointer.clear();
    }
    void click(Vec2 at) {
        pendingPointer.push_back({PointerEvent::Kind::Down, at});
        pendingPointer.push_back({PointerEvent::Kind::Up, at});
    }

    TextureId loadTexture(const std::string&, int, int) override { return 0; }
    TextureId renderText(const std::string&, const TextStyle&, int& w, int& h) override {
        w = h = 0;
        return 0;
    }
    int measureText(const std::string&, int, bool) override { return 0; }
    void releaseTexture(TextureId) override {}
    void beginFrame() override {}
    void setViewport(const Rect&) override {}
    void clear(Color) override {}
    void drawTexture(TextureId, const Rect&, float, bool, bool, Color) override {}
    void fillRect(const Rect&, Color) override {}
    void drawCircle(Vec2, float, Color) override {}
    void endFrame() override {}
    bool savePng(const std::string&) override { return false; }
    std::optional<std::string> clipboard;   // what was put on the clipboard last
    bool setClipboardText(const std::string& utf8) override {
        clipboard = utf8;
        return true;
    }

    ClipId loadClip(const std::string& path) override {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return 0;
        loadedPaths.push_back(path);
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
        audio.push_back({AudioCall::Kind::Stop, channels[channel], 0.0f, false});
        channels.erase(channel);
    }
    void playOneShot(ClipId clip, float volume) override {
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
