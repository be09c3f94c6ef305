#include "menu/ConfigManager.h"

#include "menu/AudioManager.h"
#include "platform/Platform.h"

const char* ConfigManager::typeName(TYPE type) {
    switch (type) {
    case TYPE::SOUND:
        return "SOUND";
    }
    return "";
}

void ConfigManager::start() {
    // Applied whatever order the start hooks run in: music started before this is stopped again.
    for (TYPE type : kAllTypes) OnConfigFlagChange(type);
}

std::string ConfigManager::GetConfigSaveKey(TYPE type) const { return std::string("CONFIG_SAVE_KEY") + typeName(type); }

bool ConfigManager::GetConfigFlag(TYPE type) const { return platform().settings->getInt(GetConfigSaveKey(type), 0) == 1; }

void ConfigManager::ToggleConfigFlag(TYPE type) {
    SavedSettings& s = *platform().settings;
    const std::string key = GetConfigSaveKey(type);
    // Any value but 1 counts as off, so it turns on.
    s.setInt(key, s.getInt(key, 0) == 1 ? 0 : 1);
    s.save();
    OnConfigFlagChange(type);
}

void ConfigManager::OnConfigFlagChange(TYPE type) {
    if (type != TYPE::SOUND) return;
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    if (GetConfigFlag(type)) {
        audio->MuteMode = true;
        audio->StopBgmImmediately();
    } else {
        // Unmuting restarts nothing: music comes back at the next PlayCurrentBgm.
        audio->MuteMode = false;
    }
}
