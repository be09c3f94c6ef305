#pragma once
#include <optional>
#include <string>
#include <vector>

// One notice of the notice server's list. A field the reply lacks stays absent.
struct serverNoticeData {
    std::optional<std::string> id;
    std::optional<std::string> text;
    std::optional<std::string> link_url;
    std::optional<std::string> image_url;

    // The list in reply order; nothing when the reply is not an array of notice objects.
    static std::optional<std::vector<serverNoticeData>> readList(const std::string& reply);
};
