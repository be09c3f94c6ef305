/*
 * Gives each channel importance its fixed lower-case word; a value outside the enum reads as
 * "default".
 */
#include "platform/NotificationService.h"

const char* NotificationService::importanceName(Importance importance) {
    switch (importance) {
    case Importance::None: return "none";
    case Importance::Low: return "low";
    case Importance::Default: return "default";
    case Importance::High: return "high";
    }
    return "default";
}
