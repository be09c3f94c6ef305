/*
 * Reads a save reply in two stages: the text must parse to one JSON object, then each member must
 * be text, null or absent.
 */
#include "online/DataTransferAddResult.h"

#include "online/JsonText.h"

std::optional<DataTransferAddResult> DataTransferAddResult::read(const std::string& reply) {
    auto parsed = JsonText::parse(reply);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    DataTransferAddResult r;
    if (!JsonText::readText(*parsed, "title", r.title) || !JsonText::readText(*parsed, "text", r.text) ||
        !JsonText::readText(*parsed, "code", r.code))
        return std::nullopt;
    return r;
}
