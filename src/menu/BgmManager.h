#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"

// The music rotation: a saved position in a list of tracks, one past the end meaning off.
class BgmManager : public Behaviour<BgmManager> {
public:
    // Clip names under "Audio/BGM/", in rotation order; set in the scene.
    std::vector<std::string> bgmNameList;
    std::string CURRENT_BGM_INDEX_SAVE_KEY = "CURRENT_BGM_INDEX_SAVE_KEY";

    int32_t GetCurrentBgmIndex() const;
    void PlayCurrentBgm();
    void ProgressCurrentBgmIndex();
    std::string GetCurrentBgmNoText() const;

private:
    // The track the saved position selects, or none when it means off.
    const std::string* currentTrack() const;
};
