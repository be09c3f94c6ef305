/*
 * Stands in for sound output by bookkeeping: paths become clip ids, started sounds become
 * channels, and starts and stops are passed to emit. Clips must be loaded first, since playing an
 * unknown id reports nothing.
 */
#include "platform/headless/HeadlessBackend.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace {
// The float's shortest decimal form, so a volume of 0.3f reads 0.3 in the event, not 0.30000001.
double shortestDecimal(float value) {
    char buffer[32];
    // to_chars writes no terminator; the byte held back from its range leaves room for this one.
    auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}
}  // namespace

ClipId HeadlessBackend::loadClip(const std::string& path) {
    // A path loaded before keeps its id, and the disk is not looked at again.
    if (auto it = clipsByPath.find(path); it != clipsByPath.end()) return it->second;
    std::error_code ec;
    // 0 means no clip, as real ids start at 1. The error_code overload keeps a file system error
    // from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    ClipId id = nextClip++;
    clipsByPath[path] = id;
    clipNames[id] = std::filesystem::path(path).stem().string();
    return id;
}

ChannelId HeadlessBackend::playClip(ClipId clip, float volume, bool loop) {
    if (!clipNames.count(clip)) return -1;
    ChannelId channel = nextChannel++;
    channels[channel] = Channel{clip, volume, loop};
    record(loop ? "bgm.play" : "se", clip, volume);
    return channel;
}

void HeadlessBackend::setChannelVolume(ChannelId channel, float volume) {
    if (auto it = channels.find(channel); it != channels.end()) it->second.volume = volume;
}

void HeadlessBackend::stopChannel(ChannelId channel) {
    auto it = channels.find(channel);
    if (it == channels.end()) return;
    // Copied because erase invalidates the iterator, and the clip and volume are still needed for
    // the event. Only loops report their stop.
    Channel stopped = it->second;
    channels.erase(it);
    if (stopped.loop) record("bgm.stop", stopped.clip, stopped.volume);
}

void HeadlessBackend::playOneShot(ClipId clip, float volume) {
    if (clipNames.count(clip)) record("se", clip, volume);
}

std::optional<float> HeadlessBackend::channelVolume(ChannelId channel) const {
    auto it = channels.find(channel);
    if (it == channels.end()) return std::nullopt;
    return it->second.volume;
}

std::optional<std::string> HeadlessBackend::playingMusic() const {
    // Channel ids only grow and the map is sorted by them, so walking backwards meets the latest
    // started loop first.
    for (auto it = channels.rbegin(); it != channels.rend(); ++it)
        if (it->second.loop) return clipNames.at(it->second.clip);
    return std::nullopt;
}

void HeadlessBackend::record(const char* kind, ClipId clip, float volume) {
    if (!emit) return;
    emit(kind, clipNames.at(clip), shortestDecimal(volume));
}
