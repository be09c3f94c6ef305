/*
 * Builds the scene from one object carrying a FirstSceneManager component.
 */
#include "scenes/BootScene.h"

#include "engine/Engine.h"
#include "online/FirstSceneManager.h"

void BootScene::build(Engine& e) { e.createObject("FirstSceneManager")->addComponent<FirstSceneManager>(); }
