#pragma once
#include "platform/SavedSettings.h"

// Groups the writes made during its lifetime into one commit of the store.
class SettingsBatch {
public:
    explicit SettingsBatch(SavedSettings& settings) : settings(settings) { settings.beginBatch(); }
    ~SettingsBatch() { settings.endBatch(); }
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;

private:
    SavedSettings& settings;
};
