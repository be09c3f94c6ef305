#pragma once
#include "platform/UrlOpener.h"

// Opens a web address in a new tab of the browser, detached from the game's page; anything but
// http and https is refused and logged.
class WebUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override;
};
