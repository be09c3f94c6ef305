#pragma once
#include "engine/Component.h"

// The boot scene: prepares the services the main scene relies on, then moves on to it, by way
// of the "push" scene on the very first launch.
class FirstSceneManager : public Behaviour<FirstSceneManager> {
public:
    static constexpr const char* kInitBootSaveKey = "INIT_BOOT_SAVE_KEY";

    void start() override;

private:
    // Where a platform that asks the player about ad tracking would wait for the answer.
    Task trackingConsent();
    void InitializeAds(bool isTrackEnabled);
    void LoadScene();
};
