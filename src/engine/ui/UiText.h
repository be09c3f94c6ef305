#pragma once
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/ui/Tracked.h"
#include "engine/ui/UiGraphic.h"

// A text drawn in the element's rectangle, broken into lines by our own rules.
class UiText : public Behaviour<UiText, UiGraphic> {
public:
    enum class Align { Start, Center, End };
    UiText() = default;
    UiText(const UiText& other);
    ~UiText() override;

    Tracked<std::string> text;
    Tracked<int> fontSize = 28;   // canvas units
    Tracked<Color> color = Color::black();
    Tracked<Color> shadow = Color(0, 0, 0, 0);   // a soft shadow behind the glyphs when alpha > 0
    Tracked<bool> bold = false;
    Tracked<Align> horizontal = Align::Center;
    Tracked<Align> vertical = Align::Center;
    // Wrap: broken into lines. Ellipsis: one line, cut with "…" when too wide. KeepEnd: one line
    // showing its end when too wide (the end of what is being typed).
    enum class Overflow { Wrap, Ellipsis, KeepEnd };
    Tracked<Overflow> overflow = Overflow::Wrap;

    void setText(const std::string& value) { text = value; }
    void drawUi(Backend& backend, const Rect& rect, float alpha, float scale) override;
    size_t footprint() const override { return sizeof(*this); }
    uint64_t changedAt() const override;

private:
    struct Line {
        TextureId texture = 0;
        int width = 0, height = 0;
    };
    void release();
    std::vector<std::string> layout(Backend& backend, int px, int width) const;
    Backend* owner = nullptr;
    std::vector<Line> lines;
    float linesHeight = 0;   // of all the lines, added up when they are made
    std::string renderedText;
    int renderedSize = 0;
    int renderedWidth = 0;
    int sizedFont = -1;
    float sizedScale = -1;
    int sizedPx = 1;
};
