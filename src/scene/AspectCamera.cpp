/*
 * Fits a camera's viewport to the design's shape, leaving bars on two sides. start works out the
 * wanted aspect and fits once; update fits again only when the camera's aspect has moved away from
 * it.
 */
#include "scene/AspectCamera.h"

#include "engine/Engine.h"

Ref<Camera> AspectCamera::_backgroundCamera;

void AspectCamera::start() {
    aspectRate = aspect.x / aspect.y;
    _camera = object().getComponent<Camera>();
    // The reference is static, so a further instance finds the existing camera and adds no second
    // one.
    if (!_backgroundCamera) createBackgroundCamera();
    fit();
}

void AspectCamera::update() {
    if (!_camera || _camera->aspect() == aspectRate) return;
    fit();
}

void AspectCamera::createBackgroundCamera() {
    SceneObject* bars = engine().createObject("Background Color Camera");
    auto* camera = bars->addComponent<Camera>();
    camera->depth = -99;
    camera->drawsObjects = false;
    camera->backgroundColor = backgroundColor;
    camera->clearToColor = true;
    camera->viewport = Rect(0, 0, 1, 1);
    _backgroundCamera = makeRef(camera);
}

void AspectCamera::fit() {
    if (!_camera) return;
    const float designRatio = aspect.y / aspect.x;
    const float screenRatio = float(engine().screenHeight()) / float(engine().screenWidth());
    if (designRatio > screenRatio) {
        // For a 3:4 design on a 1600x1200 screen the ratios are 1.333 and 0.75, so r is 0.5625 and
        // each side bar takes about 0.219 of the width.
        const float r = screenRatio / designRatio;
        _camera->viewport = Rect((1.0f - r) * 0.5f, 0, r, 1);
    } else {
        const float r = designRatio / screenRatio;
        _camera->viewport = Rect(0, (1.0f - r) * 0.5f, 1, r);
    }
}
