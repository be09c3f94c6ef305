#pragma once
#include "engine/Component.h"
#include "engine/Math.h"

class Backend;

// Something an interface element draws; drawn in hierarchy order.
class UiGraphic : public Component {
public:
    bool raycastTarget = false;   // takes clicks so that nothing behind it gets them
    virtual void drawUi(Backend& backend, const Rect& rect, float alpha, float scale) = 0;
};
