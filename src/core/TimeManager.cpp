/*
 * Keeps two dates as text in the settings and works out elapsed time from them on each call,
 * holding no copy of its own. DateStamp does the encoding and the arithmetic; this class chooses
 * the key.
 */
#include "core/TimeManager.h"

#include "core/DateStamp.h"
#include "engine/Debug.h"
#include "engine/TextClip.h"
#include "platform/Platform.h"

// Called for its side effect: an empty key receives the present, so the first launch becomes the
// birth date.
void TimeManager::start() { _getFirstSaveDateString(); }

double TimeManager::getPassedSecFromFirstSaveDate() {
    return DateStamp::elapsedSeconds(*platform().settings, firstSaveDateSaveKey, *platform().clock);
}

double TimeManager::getPassedSecFromLastSaveDate() {
    return DateStamp::elapsedSeconds(*platform().settings, lastSaveDateSaveKey, *platform().clock);
}

void TimeManager::updateLastSaveDateString() {
    platform().settings->setString(lastSaveDateSaveKey, DateStamp::now(*platform().clock));
}

// Overwrites an existing birth date, unlike the read in start.
void TimeManager::_updateFirstSaveDateString() {
    platform().settings->setString(firstSaveDateSaveKey, DateStamp::now(*platform().clock));
}

std::string TimeManager::getFirstSaveDateString() { return _getFirstSaveDateString(); }

std::string TimeManager::_getFirstSaveDateString() {
    return DateStamp::readSelfInitialising(*platform().settings, firstSaveDateSaveKey, *platform().clock);
}

std::string TimeManager::_getLastSaveDateString() {
    return DateStamp::readSelfInitialising(*platform().settings, lastSaveDateSaveKey, *platform().clock);
}

// Decodes before storing, so a bad text leaves the old date in place. The text is stored as
// received, not re-encoded, and saved at once.
bool TimeManager::forceSetFirstSaveDate(const std::string& text) {
    auto ticks = DateStamp::decodeLocalTicks(text, *platform().clock);
    if (!ticks) {
        Debug::logError("forceSetFirstSaveDate: not a date: " + TextClip::clip(text));
        return false;
    }
    Debug::log(DateStamp::formatLocal(*ticks));
    platform().settings->setString(firstSaveDateSaveKey, text);
    platform().settings->save();
    return true;
}
