/*
 * Converts the ad-type record to and from JSON text, with one helper doing the type check for each
 * member read. Both directions spell out the member names, so a new field has to be added to each.
 */
#include "online/AdTypeData.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::json;

// False means a wrong type only; an absent or null member returns true with the field untouched.
bool readField(const Json& object, const char* name, std::string& field) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    // An empty text still replaces the default, which is how "dialogad_type":"" turns dialog ads
    // off.
    field = it->get<std::string>();
    return true;
}
}  // namespace

std::optional<AdTypeData> AdTypeData::FromJson(const std::string& text) {
    // With exceptions off, malformed text yields a discarded value instead of throwing.
    Json object = Json::parse(text, nullptr, false);
    if (object.is_discarded() || !object.is_object()) return std::nullopt;
    AdTypeData d;
    // One wrong type, as in "inst_type":5, rejects the whole record, including fields already
    // read.
    if (!readField(object, "banner_type", d.banner_type) || !readField(object, "inst_type", d.inst_type) ||
        !readField(object, "videoad_type", d.videoad_type) || !readField(object, "nativead_type", d.nativead_type) ||
        !readField(object, "dialogad_type", d.dialogad_type))
        return std::nullopt;
    return d;
}

std::string AdTypeData::ToJson() const {
    // Written member by member in the record's order: an ordered JSON object for one log line
    // would bring a second copy of the JSON library's code into the browser's module.
    const std::pair<const char*, const std::string*> fields[] = {{"banner_type", &banner_type},
                                                                 {"inst_type", &inst_type},
                                                                 {"videoad_type", &videoad_type},
                                                                 {"nativead_type", &nativead_type},
                                                                 {"dialogad_type", &dialogad_type}};
    std::string out = "{";
    for (const auto& [name, value] : fields) {
        if (out.size() > 1) out += ',';
        out += '"';
        out += name;
        out += "\":";
        // Quotes and escapes the value; invalid UTF-8 is replaced, where the default handler would
        // throw.
        out += Json(*value).dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return out + "}";
}
