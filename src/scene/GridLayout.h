#pragma once
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

class RectTransform;
class UiText;

// Lays out interface elements as a centred block: a header row, the shown cells in rows of as
// many columns as the element's rectangle has room for (at most maxColumns), and a footer row.
// Where the block leaves room to spare (a wide window, whose canvas is scaled by its height) it is
// drawn larger, texts included, up to maxZoom. It lays out again whenever the rectangle's size or
// the set of shown cells changes, so a resized window or a cell shown only in some builds needs
// nothing else.
class GridLayout : public Behaviour<GridLayout> {
public:
    Vec2 cellSize{250, 80};   // canvas units
    Vec2 spacing{16, 14};
    int maxColumns = 3;
    float maxZoom = 1.0f;
    RectTransform* header = nullptr;   // placed over the cells, as wide as a row; its height is kept
    RectTransform* footer = nullptr;   // placed under the cells, in a cell's size
    std::vector<RectTransform*> cells;

    void update() override;
    void layout();
    int columns() const { return laidColumns; }
    float zoom() const { return laidZoom; }

private:
    int columnsFor(float width) const;
    float heightOf(const RectTransform* row) const;
    std::vector<RectTransform*> shownCells() const;
    void zoomTexts();

    Vec2 laidSize{-1, -1};
    size_t laidCount = 0;
    int laidColumns = 0;
    float laidZoom = 1.0f;
    bool textsCollected = false;
    float headerHeight = -1;   // the header's height at zoom 1, read at the first layout
    // Each text of the laid-out rows with its size at zoom 1.
    std::vector<std::pair<UiText*, int>> baseFontSizes;
};
