/*
 * Turns a text into one texture per line and draws them aligned within a rectangle. drawUi makes
 * the lines again, through release, layout and renderText, only when the backend, text, pixel size
 * or whole-pixel width differs from the last time; otherwise the kept textures are drawn again.
 * The textures belong to this object and go back to the backend that made them, which owner
 * remembers.
 */
#include "engine/ui/UiText.h"

#include <cmath>

#include "engine/ui/LineBreaker.h"

// Only the settings are copied. The copy starts with no owner and no lines, so no texture is
// released twice, and its first draw renders its own.
UiText::UiText(const UiText& other)
    : Behaviour(other), text(other.text), fontSize(other.fontSize), color(other.color), shadow(other.shadow),
      bold(other.bold), horizontal(other.horizontal), vertical(other.vertical), overflow(other.overflow) {}

UiText::~UiText() { release(); }

void UiText::release() {
    if (owner)
        for (auto& l : lines)
            if (l.texture) owner->releaseTexture(l.texture);
    lines.clear();
}

namespace {
bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::vector<std::string> UiText::layout(Backend& backend, int px, int width) const {
    auto measure = [&](const std::string& s) { return backend.measureText(s, px, bold); };
    if (overflow == Overflow::Wrap) return LineBreaker::breakLines(text, width, measure);
    if (measure(text) <= width) return {text};
    // Cut at code point boundaries, the longest part that fits found by halving (a stored name
    // may be any length).
    std::vector<size_t> cuts;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || !continuation(text[i])) cuts.push_back(i);
    static const std::string ellipsis = "\u2026";
    auto part = [&](size_t k) {
        return overflow == Overflow::KeepEnd ? text.substr(cuts[cuts.size() - 1 - k]) : text.substr(0, cuts[k]) + ellipsis;
    };
    // Part 0 is never measured, so with Ellipsis a lone "…" comes back even where it is too wide.
    // With "abcd", hi starts at 4: if part(2) fits and part(3) does not, the result is "ab…", or
    // "cd" with KeepEnd.
    size_t lo = 0, hi = cuts.size() - 1;   // part(lo) fits (or is empty), part(hi) does not
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        (measure(part(mid)) <= width ? lo : hi) = mid;
    }
    return {part(lo)};
}

void UiText::drawUi(Backend& backend, const Rect& rect, float alpha, float scale) {
    // The pixel size, worked out again only when the size or the scale moved.
    if (fontSize != sizedFont || scale != sizedScale) {
        sizedFont = fontSize;
        sizedScale = scale;
        sizedPx = std::max(1, int(std::lround(float(fontSize) * scale)));
    }
    const int px = sizedPx;
    int width = int(rect.width);
    if (owner != &backend || text != renderedText || px != renderedSize || width != renderedWidth) {
        // Must come before owner changes, or the old textures would go to the wrong backend.
        release();
        owner = &backend;
        renderedText = text;
        renderedSize = px;
        renderedWidth = width;
        // Rendered white so that drawing can tint it: a new colour, shadow or opacity needs no new
        // texture.
        TextStyle style{px, Color::white(), bold};
        for (const std::string& s : layout(backend, px, width)) {
            Line l;
            if (!s.empty()) l.texture = backend.renderText(s, style, l.width, l.height);
            // An empty line has no texture but still takes up space: 26 pixels at size 20.
            if (l.height == 0) l.height = int(std::lround(px * 1.3f));
            lines.push_back(l);
        }
        linesHeight = 0;
        for (auto& l : lines) linesHeight += float(l.height);
    }
    const float total = linesHeight;
    float y = rect.y;
    if (vertical == Align::Center) y = rect.y + (rect.height - total) * 0.5f;
    else if (vertical == Align::End) y = rect.y + rect.height - total;
    for (auto& l : lines) {
        float x = rect.x;
        if (horizontal == Align::Center) x = rect.x + (rect.width - float(l.width)) * 0.5f;
        else if (horizontal == Align::End) x = rect.x + rect.width - float(l.width);
        if (l.texture) {
            Rect dst(x, y, float(l.width), float(l.height));
            if (shadow.a > 0) {
                Color sc = shadow;
                sc.a *= alpha;
                // The offset grows with the text: 2 pixels at size 28, and never under 1.
                float off = std::max(1.0f, float(px) / 14.0f);
                backend.drawTexture(l.texture, Rect(dst.x + off, dst.y + off, dst.width, dst.height), 0, false, false, sc);
            }
            Color c = color;
            c.a *= alpha;
            backend.drawTexture(l.texture, dst, 0, false, false, c);
        }
        y += float(l.height);
    }
}
