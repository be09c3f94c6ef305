#pragma once
#include "engine/Component.h"

// Store screenshots are taken from the headless driver, so in the game this does nothing.
class CaptureEditorScreenShot : public Behaviour<CaptureEditorScreenShot> {};
