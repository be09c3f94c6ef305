#pragma once
#include <optional>
#include <string>

#include "platform/desktop/reminder/ReminderNotifier.h"

// Reminders through the freedesktop notification service on the session bus (libnotify).
class FreedesktopNotifier : public ReminderNotifier {
public:
    FreedesktopNotifier();
    // Whether a notification service answers on the session bus; the reason in why when not.
    bool available(std::string& why);
    std::optional<ShownReminder> show(const ReminderEntry& entry, std::string& error) override;
    void close(const ShownReminder& shown) override;

private:
    // The bus's own id and the server's unique name: together they name one running server.
    bool identifyServer(std::string& bus, std::string& server, std::string& error);
    bool markup = false;
    bool capsKnown = false;
};
