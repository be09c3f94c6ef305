#pragma once
#include <string>
#include <string_view>

// The media type a file is sent with, from its name's ending, and whether it is worth compressing.
class ContentType {
public:
    // "application/octet-stream" for an ending it does not know.
    static std::string forPath(std::string_view path);
    // Texts, WebAssembly, packed data and raw sound may shrink; compressed pictures and sounds do not.
    static bool compressible(std::string_view contentType);
    static bool isImage(std::string_view contentType);
};
