/*
 * Keeps the settings in a map and mirrors each change to localStorage. The constructor loads and
 * decodes everything under the prefix, and the getters read only the map. A write goes to the map,
 * puts its key in the unsaved set and flushes that set at once. A key leaves the set only when the
 * browser has accepted it, so the next write or save tries a failed one again.
 */
#include "platform/web/WebSettings.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "platform/web/Bridge.h"
#include "platform/web/BrowserText.h"

WebSettings::WebSettings(std::string keyPrefix) : prefix(std::move(keyPrefix)) {
    std::optional<std::string> stored = BrowserText::take(hamsterStorageLoad(prefix.c_str()));
    // Without a stored text the map stays empty, and the getters answer their defaults until
    // something is written.
    if (!stored) {
        cannotSave("the browser's storage is not available");
        return;
    }
    // With exceptions turned off, malformed JSON gives a discarded value; that is not an object,
    // so the settings start empty instead of throwing.
    nlohmann::json all = nlohmann::json::parse(*stored, nullptr, false);
    if (!all.is_object()) all = nlohmann::json::object();
    for (auto& [key, text] : all.items()) {
        std::optional<Value> value = text.is_string() ? decode(text.get<std::string>()) : std::nullopt;
        if (value) values[key] = std::move(*value);
        else Debug::logError("settings: the stored value of " + key + " is not one of ours; it reads as unset");
    }
    Debug::log("settings: opened localStorage " + prefix + " (" + std::to_string(values.size()) + " keys)");
}

// The tag keeps the type: the number 5 becomes "i:5" and the text 5 becomes "s:5", so each is read
// back as it was written.
std::string WebSettings::encode(const Value& value) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) return "i:" + std::to_string(*i);
    return "s:" + std::get<std::string>(value);
}

std::optional<SavedSettings::Value> WebSettings::decode(const std::string& stored) {
    if (stored.rfind("s:", 0) == 0) return Value(stored.substr(2));
    if (stored.rfind("i:", 0) != 0) return std::nullopt;
    int32_t number = 0;
    const char* first = stored.data() + 2;
    const char* last = stored.data() + stored.size();
    auto [end, ec] = std::from_chars(first, last, number);
    // from_chars stops at the first character it cannot use, so the whole text must be consumed:
    // "i:12x" and "i:" are rejected, and so is "i:2147483648", which does not fit 32 bits.
    if (ec != std::errc() || end != last || first == last) return std::nullopt;
    return Value(number);
}

int32_t WebSettings::getInt(const std::string& key, int32_t defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // A value of the other type is not converted: a key holding the text "7" gives the default
    // here.
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

std::string WebSettings::getString(const std::string& key, const std::string& defaultValue) const {
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

void WebSettings::writeInt(const std::string& key, int32_t value) { write(key, value); }
void WebSettings::writeString(const std::string& key, const std::string& value) { write(key, value); }

void WebSettings::write(const std::string& key, Value value) {
    values[key] = std::move(value);
    unsaved.insert(key);
    writeUnsaved();
}

void WebSettings::writeUnsaved() {
    for (auto it = unsaved.begin(); it != unsaved.end();) {
        const std::string storedKey = prefix + *it;
        const std::string text = encode(values[*it]);
        // A returned text is the reason for a failure. The pass then ends with this key and those
        // after it still in the set.
        if (std::optional<std::string> why = BrowserText::take(hamsterStorageSet(storedKey.c_str(), text.c_str()))) {
            cannotSave(*why);
            return;
        }
        it = unsaved.erase(it);
    }
}

// Every write is stored at once; a save only tries again what could not be.
void WebSettings::save() { writeUnsaved(); }

std::vector<SavedSettings::Entry> WebSettings::entries() const {
    std::vector<Entry> out;
    out.reserve(values.size());
    for (const auto& [key, value] : values) out.push_back({key, value});
    return out;
}

void WebSettings::cannotSave(const std::string& reason) {
    if (toldCannotSave) return;
    toldCannotSave = true;
    Debug::logError("settings: cannot save (" + reason + "); playing on from memory");
    Notice notice;
    notice.kind = Notice::Kind::CannotSave;
    notice.path = "localStorage: " + prefix;
    notice.reason = reason;
    if (listener) listener(notice);
    else pending.push_back(std::move(notice));
}

void WebSettings::setNoticeListener(NoticeListener l) {
    listener = std::move(l);
    std::vector<Notice> waiting;
    // Emptied before the calls, so a listener that calls back into this object cannot disturb the
    // loop.
    waiting.swap(pending);
    if (listener)
        for (const Notice& n : waiting) listener(n);
}
