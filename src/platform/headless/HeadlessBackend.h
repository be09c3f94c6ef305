#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/headless/RecordingPainter.h"

// The backend of the driver: frames are drawn into the recording painter and no input arrives;
// what would be heard is reported as `sound` events so that scripts can check it.
class HeadlessBackend : public RecordingPainter {
public:
    // Fixed for its whole life (CaptureBackend counts on it).
    int screenWidth() const final { return 540; }
    int screenHeight() const final { return 960; }

    void pollInput(InputEvents& /*out*/) override {}

    // The file must exist; the clip's name is the file name without folders and extension.
    ClipId loadClip(const std::string& path) override;
    ChannelId playClip(ClipId clip, float volume, bool loop) override;
    void setChannelVolume(ChannelId channel, float volume) override;
    void stopChannel(ChannelId channel) override;
    void playOneShot(ClipId clip, float volume) override;

    // The volume a playing channel has now; none when it is not playing.
    std::optional<float> channelVolume(ChannelId channel) const;
    // The clip name of the looping channel started last that still plays.
    std::optional<std::string> playingMusic() const;

    // Receives each `sound` event's kind, clip name and volume (as the shortest decimal that reads
    // back as the float); the driver adds the event's name, frame and clock.
    std::function<void(const char* kind, const std::string& name, double volume)> emit;

private:
    struct Channel {
        ClipId clip = 0;
        float volume = 1;
        bool loop = false;
    };
    void record(const char* kind, ClipId clip, float volume);

    std::map<std::string, ClipId> clipsByPath;
    std::map<ClipId, std::string> clipNames;
    std::map<ChannelId, Channel> channels;
    ClipId nextClip = 1;
    ChannelId nextChannel = 0;
};
