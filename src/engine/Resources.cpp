/*
 * Builds resource paths under one changeable root folder and loads sound clips through the current
 * engine's backend.
 */
#include "engine/Resources.h"

#include <filesystem>

#include "engine/AudioClip.h"
#include "engine/Engine.h"

namespace {
std::string& rootDir() {
    static std::string dir = "assets";
    return dir;
}
}  // namespace

void Resources::setRoot(const std::string& dir) { rootDir() = dir; }
const std::string& Resources::root() { return rootDir(); }
std::string Resources::pathOf(const std::string& relative) { return rootDir() + "/" + relative; }

bool Resources::exists(const std::string& relative) {
    // Passing an error code makes a failed check answer false rather than throw.
    std::error_code ec;
    return std::filesystem::is_regular_file(pathOf(relative), ec);
}

std::shared_ptr<AudioClip> Resources::loadAudioClip(const std::string& path) {
    const std::string file = path + ".wav";
    Engine* e = Engine::current();
    if (!e || !exists(file)) return nullptr;
    ClipId id = e->backend().loadClip(pathOf(file));
    if (id == 0) return nullptr;
    // The clip is named by the last part of its path: "Audio/SE/eat" gives "eat".
    return std::make_shared<AudioClip>(std::filesystem::path(path).filename().string(), id);
}
