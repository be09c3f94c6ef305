#pragma once
#include "platform/NotificationService.h"

// Keeps the changes made in its scope together, so a service stores them once (leaving the game
// schedules dozens of reminders in a row). No service, no batch.
class NotificationBatch {
public:
    explicit NotificationBatch(NotificationService* service) : service(service) {
        if (service) service->beginBatch();
    }
    ~NotificationBatch() {
        if (service) service->endBatch();
    }
    NotificationBatch(const NotificationBatch&) = delete;
    NotificationBatch& operator=(const NotificationBatch&) = delete;

private:
    NotificationService* service;
};
