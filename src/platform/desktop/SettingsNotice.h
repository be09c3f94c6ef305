#pragma once
#include <string>

#include "platform/DialogService.h"
#include "platform/desktop/SqliteSettings.h"

// Tells the player, once, in a dialog, what the settings store could not hide: saved data that
// was damaged and what was kept of it, or progress that cannot be saved.
class SettingsNotice {
public:
    // Every notice of the store, those raised while it opened and any later one.
    static void attach(SqliteSettings& store, DialogService& dialogs, bool japanese);
    static void show(const SqliteSettings::Notice& notice, DialogService& dialogs, bool japanese);
    static std::string title(const SqliteSettings::Notice& notice, bool japanese);
    static std::string message(const SqliteSettings::Notice& notice, bool japanese);
};
