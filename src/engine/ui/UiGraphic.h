#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"

class Backend;

// Something an interface element draws; drawn in hierarchy order.
class UiGraphic : public Component {
public:
    bool raycastTarget = false;   // takes clicks so that nothing behind it gets them
    virtual void drawUi(Backend& backend, const Rect& rect, float alpha, float scale) = 0;
    // When a field drawing reads last changed (the interface clock's reading): while it and the
    // rectangle stay, the graphic draws the same calls again.
    virtual uint64_t changedAt() const = 0;
    // The bytes from its address that hold its fields (its tracked ones among them); unknown
    // for a type that does not say.
    virtual size_t footprint() const { return SIZE_MAX; }
    // Set by a graphic whose last draw could not finish (a picture that failed to load) and
    // tries again at the next.
    bool retriesDraw = false;
};
