#pragma once
#include <functional>
#include <string>

#include "platform/ShareSheet.h"

// Records what the game hands to the share sheet instead of showing one.
class RecordingShareSheet : public ShareSheet {
public:
    std::function<void(const std::string& text, const std::string& url, const std::string& imagePath)> onShare;
    void share(const std::string& text, const std::string& url, const std::string& imagePath) override {
        if (onShare) onShare(text, url, imagePath);
    }
};
