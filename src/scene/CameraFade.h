#pragma once
#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Texture2D.h"
#include "scene/GuiStyle.h"

// A full-screen colour laid over everything, faded towards a target colour at a steady rate.
class CameraFade : public Behaviour<CameraFade> {
public:
    GuiStyle m_BackgroundStyle;
    std::shared_ptr<Texture2D> m_FadeTexture;
    Color m_CurrentScreenOverlayColor{0, 0, 0, 0};
    Color m_TargetScreenOverlayColor{0, 0, 0, 0};
    Color m_DeltaColor{0, 0, 0, 0};
    int m_FadeGUIDepth = -1000;

    void awake() override;
    void onGui() override;

    void SetScreenOverlayColor(Color color);
    void StartFade(Color newScreenOverlayColor, float fadeDuration);
    // What the overlay shows now (each component limited to 0..1).
    Color shownColor() const;

private:
    void advance(float frameTime);
    void draw();
};
