#include "engine/ui/UiImage.h"

#include <cmath>

#include "engine/Resources.h"

void UiImage::drawUi(Backend& backend, const Rect& rect, float alpha, float /*scale*/) {
    retriesDraw = false;
    Color c = color;
    c.a *= alpha;
    if (!showsOnScreen(c.a)) return;
    const std::string& sprite = this->sprite;
    if (sprite.empty()) {
        backend.fillRect(rect, c);
        return;
    }
    // The size in whole pixels, worked out again only when the rectangle's size moved.
    if (rect.width != drawnWidth || rect.height != drawnHeight) {
        drawnWidth = rect.width;
        drawnHeight = rect.height;
        drawnW = int(std::lround(rect.width));
        drawnH = int(std::lround(rect.height));
    }
    const int w = drawnW, h = drawnH;
    if (texture == 0 || loaded != sprite || std::abs(w - loadedW) > 2 || std::abs(h - loadedH) > 2) {
        // Interface pictures are rasterised at their drawn size, again only when that changes.
        texture = backend.loadTexture(Resources::pathOf(sprite), w, h);
        loaded = sprite;
        loadedW = w;
        loadedH = h;
        if (texture == 0) {
            retriesDraw = true;
            return;
        }
    }
    backend.drawTexture(texture, rect, 0, false, false, c);
}
