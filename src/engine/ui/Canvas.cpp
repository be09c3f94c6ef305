#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/Engine.h"

float Canvas::scaleFactor() const {
    // Fit the reference resolution inside the screen so nothing is cut off.
    return std::min(float(engine().screenWidth()) / referenceResolution->x,
                    float(engine().screenHeight()) / referenceResolution->y);
}
