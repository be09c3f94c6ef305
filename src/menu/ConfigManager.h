#pragma once
#include <string>

#include "engine/Component.h"

// The player's on/off settings, each an integer in the store under a key made from its name.
class ConfigManager : public Behaviour<ConfigManager> {
public:
    enum class TYPE { SOUND = 0 };
    // Every member in ascending order of value, so that each is applied when the scene starts.
    static constexpr TYPE kAllTypes[] = {TYPE::SOUND};
    static const char* typeName(TYPE type);

    void start() override;

    std::string GetConfigSaveKey(TYPE type) const;
    bool GetConfigFlag(TYPE type) const;
    void ToggleConfigFlag(TYPE type);
    void OnConfigFlagChange(TYPE type);
};
