#include "scene/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

void GridLayout::start() { layout(); }

void GridLayout::update() {
    auto* rt = object().getComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->screenRect();
    const float s = rt->scaleFactor();
    if (s <= 0) return;
    const Vec2 size{r.width / s, r.height / s};
    if (size.x != laidSize.x || size.y != laidSize.y || shownCells().size() != laidCount) layout();
}

int GridLayout::columnsFor(float width) const {
    const int fit = int(std::floor((width + spacing.x) / (cellSize.x + spacing.x)));
    return std::clamp(fit, 1, std::max(1, maxColumns));
}

float GridLayout::heightOf(const RectTransform* row) const {
    if (!row || !row->object().activeSelf()) return 0;
    return row->offsetMax.y - row->offsetMin.y;
}

std::vector<RectTransform*> GridLayout::shownCells() const {
    std::vector<RectTransform*> out;
    for (RectTransform* c : cells)
        if (c && c->object().activeSelf()) out.push_back(c);
    return out;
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
    const int rows = int((shown.size() + size_t(laidColumns) - 1) / size_t(laidColumns));
    const float rowWidth = float(laidColumns) * cellSize.x + float(laidColumns - 1) * spacing.x;

    const float headerHeight = heightOf(header), footerHeight = footer ? cellSize.y : 0;
    const float cellsHeight = rows > 0 ? float(rows) * cellSize.y + float(rows - 1) * spacing.y : 0;
    float total = cellsHeight;
    if (headerHeight > 0) total += headerHeight + spacing.y;
    if (footerHeight > 0) total += footerHeight + spacing.y;

    // Rows are placed from the top of the centred block, in canvas units from the element's centre.
    float top = total * 0.5f;
    const Vec2 centre{0.5f, 0.5f};
    if (headerHeight > 0) {
        header->setAnchored(centre, {0, top - headerHeight * 0.5f}, {rowWidth, headerHeight});
        top -= headerHeight + spacing.y;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const int row = int(i) / laidColumns, col = int(i) % laidColumns;
        // A last row that is not full is centred under the others.
        const int inRow = row == rows - 1 ? int(shown.size()) - row * laidColumns : laidColumns;
        const float rowStart = -(float(inRow) * cellSize.x + float(inRow - 1) * spacing.x) * 0.5f;
        const float x = rowStart + float(col) * (cellSize.x + spacing.x) + cellSize.x * 0.5f;
        const float y = top - float(row) * (cellSize.y + spacing.y) - cellSize.y * 0.5f;
        shown[i]->setAnchored(centre, {x, y}, cellSize);
    }
    top -= cellsHeight;
    if (footerHeight > 0) footer->setAnchored(centre, {0, top - spacing.y - footerHeight * 0.5f}, cellSize);
}
