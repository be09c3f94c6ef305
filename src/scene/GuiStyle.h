#pragma once

class Texture2D;

// How an immediate-mode draw looks; the screen fade only needs its background.
struct GuiStyle {
    Texture2D* background = nullptr;
};
