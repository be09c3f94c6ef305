#pragma once
#include <algorithm>
#include <string>

#include "engine/backend/Backend.h"
#include "engine/ui/Tracked.h"
#include "engine/ui/UiGraphic.h"

// A filled rectangle or a picture stretched over the element's rectangle.
class UiImage : public Behaviour<UiImage, UiGraphic> {
public:
    Tracked<Color> color = Color::white();
    Tracked<std::string> sprite;   // empty: a plain colour
    void drawUi(Backend& backend, const Rect& rect, float alpha, float scale) override;
    size_t footprint() const override { return sizeof(*this); }
    uint64_t changedAt() const override { return std::max(color.changedAt(), sprite.changedAt()); }

private:
    TextureId texture = 0;
    std::string loaded;
    int loadedW = 0, loadedH = 0;
    float drawnWidth = -1, drawnHeight = -1;
    int drawnW = 0, drawnH = 0;
};
