/*
 * Builds the introduction screen from a main camera and a canvas with one text, then adds the
 * PushSceneManager object last, once the rest of the scene stands.
 */
#include "scenes/PushScene.h"

#include "engine/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "online/PushSceneManager.h"
#include "scene/TextLocalizer.h"
#include "scenes/SceneKit.h"

void PushScene::build(Engine& e) {
    SceneObject* cam = e.createObject("Main Camera");
    cam->transform.localPosition = Vec3(0, 0, -10);
    auto* c = cam->addComponent<Camera>();
    c->isMain = true;
    c->backgroundColor = Color(0.98f, 0.9f, 0.78f, 1);

    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>();
    // The anchors are fractions of the parent: the text spans 10% to 90% of its width and 30% to
    // 70% of its height.
    SceneObject* intro = SceneKit::uiObject(e, "Introduction", canvas, {0.1f, 0.3f}, {0.9f, 0.7f});
    SceneKit::text(intro, "お世話の時間になったら\n通知でお知らせします", 34, Color(0.36f, 0.22f, 0.12f, 1),
                   UiText::Align::Center, true);
    // The Japanese text is set above; the English one is handed to the localizer.
    intro->addComponent<TextLocalizer>()->englishText = "We will remind you\nwhen your hamster needs you";

    e.createObject("PushSceneManager")->addComponent<PushSceneManager>();
}
