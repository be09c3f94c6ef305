#include "scene/CameraAreaFitter.h"

#include <algorithm>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

void CameraAreaFitter::start() { fit(); }

void CameraAreaFitter::update() { fit(); }

void CameraAreaFitter::fit() {
    Found& f = found.value;
    if (f.treeVersion != engine().treeVersion()) {
        f.target = object().getComponent<RectTransform>();
        SceneObject* parent = object().transform.parent();
        f.parent = parent ? parent->getComponent<RectTransform>() : nullptr;
        f.treeVersion = engine().treeVersion();
        f.fitted = false;
    }
    RectTransform* target = f.target;
    const RectTransform* parentRect = f.parent;
    const Camera* camera = Camera::main();
    if (!target || !camera) return;
    const int width = engine().screenWidth(), height = engine().screenHeight();
    if (f.fitted && f.camera == camera && f.viewport == camera->viewport && f.screenWidth == width &&
        f.screenHeight == height) {
        // Nothing on the interface changed since the fit when its clock still reads the same;
        // when only other parts of it changed, the fit holds up to this reading.
        if (uiclock::now <= f.fittedAt) return;
        if (std::max(target->changedAt(), parentRect ? parentRect->placeChangedAt() : 0) <= f.fittedAt) {
            f.fittedAt = uiclock::now;
            return;
        }
    }
    const Rect view = camera->pixelRect();
    const Rect area = parentRect ? parentRect->screenRect()
                                 : Rect(0, 0, float(engine().screenWidth()), float(engine().screenHeight()));
    if (area.width <= 0 || area.height <= 0) return;
    // Both rectangles are in pixels from the top left; anchors are normalised with y up.
    auto across = [&](float x) { return std::clamp((x - area.x) / area.width, 0.0f, 1.0f); };
    auto up = [&](float y) { return std::clamp((area.y + area.height - y) / area.height, 0.0f, 1.0f); };
    target->anchorMin = {across(view.x), up(view.y + view.height)};
    target->anchorMax = {across(view.x + view.width), up(view.y)};
    target->offsetMin = target->offsetMax = Vec2(0, 0);
    f.fitted = true;
    f.camera = camera;
    f.viewport = camera->viewport;
    f.screenWidth = width;
    f.screenHeight = height;
    f.fittedAt = uiclock::now;
}
