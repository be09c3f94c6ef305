#include "core/BadValueLog.h"

#include <map>

#include "engine/Debug.h"
#include "engine/TextClip.h"

void BadValueLog::report(const std::string& key, const std::string& text, const std::string& readAs) {
    // One entry a key, so a value that keeps changing cannot grow this either.
    static std::map<std::string, std::string> lastReported;
    auto [it, added] = lastReported.try_emplace(key, text);
    if (!added) {
        if (it->second == text) return;
        it->second = text;
    }
    Debug::logError("settings: \"" + TextClip::clip(key) + "\" holds \"" + TextClip::clip(text) + "\"; " + readAs);
}
