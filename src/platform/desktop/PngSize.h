#pragma once
#include <optional>
#include <string>
#include <utility>

// The pixel size a PNG declares in its header; none for anything that is not a PNG.
class PngSize {
public:
    static std::optional<std::pair<int, int>> ofBytes(const std::string& bytes);
    static std::optional<std::pair<int, int>> ofFile(const std::string& path);
};
