#pragma once
#include <optional>
#include <string>

// The ad-type configuration the notice server sends; a new record holds the defaults.
struct AdTypeData {
    std::string banner_type = "admob";
    std::string inst_type = "admob";
    std::string videoad_type = "applovin";
    std::string nativead_type = "imobile";
    // "" turns dialog ads off; any other value leaves them on.
    std::string dialogad_type = "imobile";

    // One JSON object read into a new record: members matched to fields by name, others skipped,
    // missing or null ones left at their defaults. None when the text is not one object whose
    // members of those names are texts.
    static std::optional<AdTypeData> FromJson(const std::string& text);
    std::string ToJson() const;
};
