/*
 * Turns the reply into notices, all or nothing: one item that is not an object, or one member of
 * another type, rejects the whole list. An empty array is a valid, empty list.
 */
#include "online/serverNoticeData.h"

#include "online/JsonText.h"

std::optional<std::vector<serverNoticeData>> serverNoticeData::readList(const std::string& reply) {
    auto parsed = JsonText::parse(reply);
    if (!parsed || !parsed->is_array()) return std::nullopt;
    std::vector<serverNoticeData> list;
    for (const auto& item : *parsed) {
        if (!item.is_object()) return std::nullopt;
        serverNoticeData d;
        if (!JsonText::readText(item, "id", d.id) || !JsonText::readText(item, "text", d.text) ||
            !JsonText::readText(item, "link_url", d.link_url) || !JsonText::readText(item, "image_url", d.image_url))
            return std::nullopt;
        list.push_back(std::move(d));
    }
    return list;
}
