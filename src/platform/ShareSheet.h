#pragma once
#include <string>

// The system's share sheet: a text, a link and a picture to hand to another app.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    // Opens the sheet and returns at once; the game reads no outcome. An empty imagePath shares
    // the text alone.
    virtual void share(const std::string& text, const std::string& url, const std::string& imagePath) = 0;
};
