/*
 * Converts the ad-type configuration between JSON text and a record.
 */
#include "online/AdTypeData.h"

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::json;

// False means a value of the wrong type, which makes FromJson reject the whole text; a missing or
// null member is a success that leaves the field untouched.
bool readField(const Json& object, const char* name, std::string& field) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    field = it->get<std::string>();
    return true;
}
}  // namespace

std::optional<AdTypeData> AdTypeData::FromJson(const std::string& text) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    Json object = Json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    AdTypeData d;
    if (!readField(object, "banner_type", d.banner_type) || !readField(object, "inst_type", d.inst_type) ||
        !readField(object, "videoad_type", d.videoad_type) || !readField(object, "nativead_type", d.nativead_type) ||
        !readField(object, "dialogad_type", d.dialogad_type))
        return std::nullopt;
    return d;
}

std::string AdTypeData::ToJson() const {
    // The ordered type keeps the members in the order written here instead of sorting them by
    // name.
    nlohmann::ordered_json j{{"banner_type", banner_type},
                             {"inst_type", inst_type},
                             {"videoad_type", videoad_type},
                             {"nativead_type", nativead_type},
                             {"dialogad_type", dialogad_type}};
    // An indent of -1 keeps the text on one line, and invalid UTF-8 is replaced instead of
    // throwing.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
