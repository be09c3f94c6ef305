/*
 * Holds a frame's draw calls until the engine decides whether to show them. A frame goes from
 * begin through the draw calls to replay, if the picture is wanted, and then finish; between begin
 * and finish, texture releases are held back.
 */
#include "engine/DrawRecorder.h"

#include <algorithm>

#include "engine/DamageArea.h"

void DrawRecorder::begin() {
    recording.clear();
    verdictKnown = false;
    recordingFrame = true;
}

bool DrawRecorder::blankBeforeFirstPicture() const {
    if (everShown) return false;
    return std::all_of(recording.begin(), recording.end(),
                       [](const DrawCommand& c) { return c.kind == DrawCommand::Kind::Viewport; });
}

void DrawRecorder::replay() {
    if (target->wantsDamage()) {
        const int w = target->screenWidth(), h = target->screenHeight();
        // A stale picture is no base for a comparison, so the whole screen counts as damaged.
        target->setDamage(stale ? Rect(0, 0, float(w), float(h)) : DamageArea::between(shown, recording, w, h));
    }
    target->beginFrame();
    target->drawCommands(recording.data(), recording.size());
    // Swapped rather than copied: the next frame's recording reuses the old storage.
    shown.swap(recording);
    stale = false;
    // After the swap recording holds the older frame, so the last verdict no longer applies.
    verdictKnown = false;
    everShown = true;
}

void DrawRecorder::finish() {
    recordingFrame = false;
    for (TextureId id : releases) target->releaseTexture(id);
    releases.clear();
}

void DrawRecorder::releaseTexture(TextureId id) {
    if (recordingFrame) releases.push_back(id);
    else target->releaseTexture(id);
}
