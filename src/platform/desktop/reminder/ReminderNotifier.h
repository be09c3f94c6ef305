#pragma once
#include <optional>
#include <string>

#include "platform/desktop/reminder/ReminderSchedule.h"

// Puts reminders on the screen and takes them off again.
class ReminderNotifier {
public:
    virtual ~ReminderNotifier() = default;
    // What is on screen now, or none with the reason in error.
    virtual std::optional<ShownReminder> show(const ReminderEntry& entry, std::string& error) = 0;
    virtual void close(const ShownReminder& shown) = 0;
};
