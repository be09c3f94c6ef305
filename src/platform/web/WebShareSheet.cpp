/*
 * Tries the browser's own share first and falls back to the game's panel, keeping the last request
 * because a refusal is only learned later, in poll.
 */
#include "platform/web/WebShareSheet.h"

#include "platform/desktop/SharePanel.h"
#include "platform/web/ServiceBridge.h"

void WebShareSheet::share(const std::string& text, const std::string& url, const std::string& imagePath) {
    if (!hamsterShareAvailable()) return panel.share(text, url, imagePath);
    lastText = text;
    lastUrl = url;
    lastImage = imagePath;
    hamsterShareStart(text.c_str(), url.c_str(), imagePath.c_str());
}

void WebShareSheet::poll() {
    if (hamsterShareTakeFallback()) panel.share(lastText, lastUrl, lastImage);
}
