/*
 * Arranges the active cells in centred rows, with an optional header above and footer below, and
 * enlarges the whole block to fill the element up to maxZoom. update collects the texts once, then
 * calls layout only when the element's size or the number of shown cells differs from the last
 * time. layout settles the columns, then the zoom, then the positions from the top down. Sizes are
 * in canvas units, which are screen pixels divided by the scale factor.
 */
#include "scene/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"

namespace {
// Records the font size each text has now, through the whole subtree, so that later zooms start
// from it and do not compound.
void collectTexts(SceneObject& o, std::vector<std::pair<UiText*, int>>& out) {
    for (UiText* t : o.getComponents<UiText>()) out.emplace_back(t, t->fontSize);
    for (SceneObject* child : o.transform.children()) collectTexts(*child, out);
}
}  // namespace

void GridLayout::update() {
    // Read on the first update, after every start of the frame: a label localised at its start
    // is then seen at its final size.
    if (!textsCollected) {
        for (RectTransform* row : {header, footer})
            if (row) collectTexts(row->object(), baseFontSizes);
        for (RectTransform* c : cells)
            if (c) collectTexts(c->object(), baseFontSizes);
        textsCollected = true;
        // No real size is negative, so the comparison below is bound to ask for a layout.
        laidSize = {-1, -1};
    }
    auto* rt = object().getComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->screenRect();
    const float s = rt->scaleFactor();
    if (s <= 0) return;
    const Vec2 size{r.width / s, r.height / s};
    if (size.x != laidSize.x || size.y != laidSize.y || shownCells().size() != laidCount) layout();
}

int GridLayout::columnsFor(float width) const {
    // A row of n cells has n - 1 gaps, so one gap is added to the width before dividing: width 320
    // with cells of 100 and gaps of 10 gives 330 / 110 = 3.
    const int fit = int(std::floor((width + spacing.x) / (cellSize.x + spacing.x)));
    // At least one column, even in a narrow element or with maxColumns at zero; layout divides by
    // this number.
    return std::clamp(fit, 1, std::max(1, maxColumns));
}

float GridLayout::heightOf(const RectTransform* row) const {
    if (!row || !row->object().activeSelf()) return 0;
    return row->offsetMax->y - row->offsetMin->y;
}

std::vector<RectTransform*> GridLayout::shownCells() const {
    std::vector<RectTransform*> out;
    for (RectTransform* c : cells)
        if (c && c->object().activeSelf()) out.push_back(c);
    return out;
}

void GridLayout::zoomTexts() {
    // Base size 20 at zoom 1.25 becomes 25; the floor of 1 keeps a tiny text from rounding to
    // zero.
    for (auto& [text, base] : baseFontSizes) text->fontSize = std::max(1, int(std::lround(float(base) * laidZoom)));
}

void GridLayout::layout() {
    auto* rt = object().getComponent<RectTransform>();
    if (!rt) return;
    const float s = rt->scaleFactor();
    const Rect r = rt->screenRect();
    if (s <= 0) return;
    laidSize = {r.width / s, r.height / s};
    const std::vector<RectTransform*> shown = shownCells();
    laidCount = shown.size();
    laidColumns = columnsFor(laidSize.x);
    // Rounds up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = int((shown.size() + size_t(laidColumns) - 1) / size_t(laidColumns));

    // The header keeps its height at zoom 1 in `headerHeight`, so a later layout starts from it again.
    if (headerHeight < 0) headerHeight = heightOf(header);
    const float head = header && header->object().activeSelf() ? headerHeight : 0;
    // The footer takes the size of one cell, whatever its own height.
    const float foot = footer ? cellSize.y : 0;
    // Gaps grow with the zoom as the rows do, so the height is proportional to z, and dividing the
    // room by the height at zoom 1 gives the zoom that just fits.
    auto blockHeight = [&](float z) {
        float h = rows > 0 ? (float(rows) * cellSize.y + float(rows - 1) * spacing.y) * z : 0;
        if (head > 0) h += (head + spacing.y) * z;
        if (foot > 0) h += (foot + spacing.y) * z;
        return h;
    };
    const float rowWidth1 = float(laidColumns) * cellSize.x + float(laidColumns - 1) * spacing.x;
    const float unzoomed = blockHeight(1.0f);
    // The tightest limit wins: maxZoom 2, width 600 / 320 = 1.875 and height 500 / 400 = 1.25 give
    // 1.25. The result is never below 1, so a block too big for the element keeps its size and
    // runs over the edges.
    laidZoom = std::max(1.0f, std::min({maxZoom, laidSize.x / rowWidth1, unzoomed > 0 ? laidSize.y / unzoomed : 1.0f}));
    zoomTexts();

    const float z = laidZoom;
    const Vec2 cell = cellSize * z, gap = spacing * z;
    const float rowWidth = rowWidth1 * z;
    const float cellsHeight = rows > 0 ? float(rows) * cell.y + float(rows - 1) * gap.y : 0;

    // Rows are placed from the top of the centred block, in canvas units from the element's centre.
    float top = blockHeight(z) * 0.5f;
    const Vec2 centre{0.5f, 0.5f};
    if (head > 0) {
        header->setAnchored(centre, {0, top - head * z * 0.5f}, {rowWidth, head * z});
        top -= (head + spacing.y) * z;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const int row = int(i) / laidColumns, col = int(i) % laidColumns;
        // A last row that is not full is centred under the others.
        const int inRow = row == rows - 1 ? int(shown.size()) - row * laidColumns : laidColumns;
        // With 7 cells in 3 columns the last row holds 7 - 6 = 1 cell; at a width of 100 it starts
        // at -50, which puts its centre at 0.
        const float rowStart = -(float(inRow) * cell.x + float(inRow - 1) * gap.x) * 0.5f;
        const float x = rowStart + float(col) * (cell.x + gap.x) + cell.x * 0.5f;
        const float y = top - float(row) * (cell.y + gap.y) - cell.y * 0.5f;
        shown[i]->setAnchored(centre, {x, y}, cell);
    }
    top -= cellsHeight;
    // top now lies on the lower edge of the last row, so one gap and half a cell further down is
    // the footer's centre.
    if (foot > 0) footer->setAnchored(centre, {0, top - gap.y - cell.y * 0.5f}, cell);
}
