#pragma once
#include <memory>
#include <string>

#include "engine/backend/Backend.h"

class AudioClip;

// The app's resources: sprites and sound under one folder.
class Resources {
public:
    static void setRoot(const std::string& dir);
    static const std::string& root();
    static std::string pathOf(const std::string& relative);
    static bool exists(const std::string& relative);
    // A clip by path without extension ("Audio/SE/eat"); null when there is none.
    static std::shared_ptr<AudioClip> loadAudioClip(const std::string& path);
};
