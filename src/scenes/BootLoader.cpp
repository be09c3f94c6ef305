#include "scenes/BootLoader.h"

#include "engine/SceneManager.h"

void BootLoader::start() { SceneManager::load("default"); }
