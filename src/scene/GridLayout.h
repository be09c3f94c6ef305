#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class RectTransform;

// Lays out interface elements as a centred block: a header row, the shown cells in rows of as
// many columns as the element's rectangle has room for (at most maxColumns), and a footer row.
// It lays out again whenever the rectangle's size or the set of shown cells changes, so a resized
// window or a cell shown only in some builds needs nothing else.
class GridLayout : public Behaviour<GridLayout> {
public:
    Vec2 cellSize{250, 80};   // canvas units
    Vec2 spacing{16, 14};
    int maxColumns = 3;
    RectTransform* header = nullptr;   // placed over the cells, as wide as a row; its height is kept
    RectTransform* footer = nullptr;   // placed under the cells, in a cell's size
    std::vector<RectTransform*> cells;

    void start() override;
    void update() override;
    void layout();
    int columns() const { return laidColumns; }

private:
    int columnsFor(float width) const;
    float heightOf(const RectTransform* row) const;
    std::vector<RectTransform*> shownCells() const;

    Vec2 laidSize{-1, -1};
    size_t laidCount = 0;
    int laidColumns = 0;
};
