#include "menu/BgmManager.h"

#include "menu/AudioManager.h"
#include "platform/Platform.h"

int32_t BgmManager::GetCurrentBgmIndex() const { return platform().settings->getInt(CURRENT_BGM_INDEX_SAVE_KEY, 0); }

const std::string* BgmManager::currentTrack() const {
    const int32_t i = GetCurrentBgmIndex();
    // A negative position (a damaged store) is off, like one past the end.
    if (i < 0 || size_t(i) >= bgmNameList.size()) return nullptr;
    return &bgmNameList[size_t(i)];
}

void BgmManager::PlayCurrentBgm() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    if (const std::string* track = currentTrack()) audio->PlayBgm(*track);
    else audio->StopBgmImmediately();
}

void BgmManager::ProgressCurrentBgmIndex() {
    // From off, or any position beyond the list, the rotation starts again at the first track.
    const int32_t next = currentTrack() ? GetCurrentBgmIndex() + 1 : 0;
    // Written out with the store's next save.
    platform().settings->setInt(CURRENT_BGM_INDEX_SAVE_KEY, next);
}

std::string BgmManager::GetCurrentBgmNoText() const {
    if (!currentTrack()) return "OFF";
    if (bgmNameList.size() == 1) return "ON";
    return std::to_string(GetCurrentBgmIndex() + 1);
}
