/*
 * Stretches a one-pixel texture over the screen and steps its colour towards a target. StartFade
 * sets the target and the change per second; onGui advances by the frame's time, then draws while
 * the alpha is above zero. The texture is made in awake, and nothing is drawn before that.
 */
#include "scene/CameraFade.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/Gui.h"

void CameraFade::awake() {
    m_FadeTexture = std::make_shared<Texture2D>(1, 1);
    m_BackgroundStyle.background = m_FadeTexture.get();
    SetScreenOverlayColor(m_CurrentScreenOverlayColor);
}

void CameraFade::SetScreenOverlayColor(Color color) {
    m_CurrentScreenOverlayColor = color;
    // Before awake the colour is only remembered; awake then paints it into the new texture.
    if (!m_FadeTexture) return;
    m_FadeTexture->setPixel(0, 0, color);
    m_FadeTexture->apply();
}

void CameraFade::StartFade(Color newScreenOverlayColor, float fadeDuration) {
    if (fadeDuration <= 0.0f) {
        SetScreenOverlayColor(newScreenOverlayColor);
        return;
    }
    m_TargetScreenOverlayColor = newScreenOverlayColor;
    // A rate per second: alpha going from 0 to 1 in 2 seconds gives 0.5, so a frame of 0.1 seconds
    // adds 0.05.
    m_DeltaColor = (m_TargetScreenOverlayColor - m_CurrentScreenOverlayColor) / fadeDuration;
}

Color CameraFade::shownColor() const { return m_FadeTexture ? m_FadeTexture->shownPixel(0, 0) : Color::clear(); }

void CameraFade::onGui() {
    // Our engine runs one GUI pass a frame, so the fade steps here once per frame.
    advance(engine().deltaTime());
    if (m_CurrentScreenOverlayColor.a > 0) draw();
}

void CameraFade::advance(float frameTime) {
    if (m_CurrentScreenOverlayColor.approxEquals(m_TargetScreenOverlayColor)) return;
    // Only the alpha tells when the fade has arrived.
    const float remaining = std::fabs(m_CurrentScreenOverlayColor.a - m_TargetScreenOverlayColor.a);
    // When the next step would overshoot, the colour lands exactly on the target: with 0.03 of
    // alpha left and a step of 0.05, the fade ends here.
    if (remaining < std::fabs(m_DeltaColor.a) * frameTime) {
        SetScreenOverlayColor(m_TargetScreenOverlayColor);
        m_DeltaColor = Color(0, 0, 0, 0);
    } else {
        SetScreenOverlayColor(m_CurrentScreenOverlayColor + m_DeltaColor * frameTime);
    }
}

void CameraFade::draw() {
    if (!m_BackgroundStyle.background) return;
    Gui& gui = engine().gui();
    const int previousDepth = gui.getDepth();
    gui.setDepth(m_FadeGUIDepth);
    gui.drawTexture(Rect(-10, -10, float(gui.screenWidth + 10), float(gui.screenHeight + 10)), *m_BackgroundStyle.background);
    // Other overlays of this pass keep their own depth.
    gui.setDepth(previousDepth);
}
