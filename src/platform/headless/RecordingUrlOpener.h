#pragma once
#include <functional>
#include <string>

#include "platform/UrlOpener.h"

// Records the addresses the game hands to the browser instead of opening them.
class RecordingUrlOpener : public UrlOpener {
public:
    std::function<void(const std::string&)> onOpen;
    bool open(const std::string& url) override {
        if (!isWebAddress(url)) return false;
        if (onOpen) onOpen(url);
        return true;
    }
};
