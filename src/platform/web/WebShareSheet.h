#pragma once
#include <string>

#include "platform/ShareSheet.h"

class SharePanel;

// The share sheet in a browser: the system's, through the Web Share API, where the browser has
// one; otherwise, or when the browser refuses the share, the game's own share panel with copy
// and download.
class WebShareSheet : public ShareSheet {
public:
    explicit WebShareSheet(SharePanel& panel) : panel(panel) {}

    void share(const std::string& text, const std::string& url, const std::string& imagePath) override;
    // Once a frame: a share the browser refused goes to the panel.
    void poll();

private:
    SharePanel& panel;
    std::string lastText, lastUrl, lastImage;
};
