#pragma once
#include "platform/UrlOpener.h"

// Opens addresses with xdg-open, started with an argument vector (no shell in between).
class XdgUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override;
};
