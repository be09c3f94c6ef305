#pragma once
#include "platform/UrlOpener.h"

// Opens addresses with xdg-open, started with an argument vector (no shell in between).
class XdgUrlOpener : public UrlOpener {
public:
    bool open(const std::string& url) override;
    // Shows an existing folder (given by its absolute path) in the file manager.
    bool openFolder(const std::string& path);

private:
    static bool spawn(const std::string& argument);
};
