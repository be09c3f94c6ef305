/*
 * Reads a restore reply into optional texts; a missing or null member passes here and is refused
 * later by DataTransferManager::applyRestore.
 */
#include "online/DataTransferGetResult.h"

#include "online/JsonText.h"

std::optional<DataTransferGetResult> DataTransferGetResult::read(const std::string& reply) {
    auto parsed = JsonText::parse(reply);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    DataTransferGetResult r;
    if (!JsonText::readText(*parsed, "date_text", r.date_text) || !JsonText::readText(*parsed, "name", r.name))
        return std::nullopt;
    return r;
}
