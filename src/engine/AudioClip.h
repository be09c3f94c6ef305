#pragma once
#include <string>

#include "engine/backend/Backend.h"

// A sound loaded from the resources; its name is the file name without folders and extension.
class AudioClip {
public:
    AudioClip(std::string clipName, ClipId clipId) : name(std::move(clipName)), id(clipId) {}
    const std::string name;
    const ClipId id;
};
