#include "engine/ui/UiText.h"

#include <cmath>

#include "engine/ui/LineBreaker.h"

UiText::UiText(const UiText& other)
    : Behaviour(other), text(other.text), fontSize(other.fontSize), color(other.color), shadow(other.shadow),
      bold(other.bold), horizontal(other.horizontal), vertical(other.vertical) {}

UiText::~UiText() { release(); }

void UiText::release() {
    if (owner)
        for (auto& l : lines)
            if (l.texture) owner->releaseTexture(l.texture);
    lines.clear();
}

void UiText::drawUi(Backend& backend, const Rect& rect, float alpha, float scale) {
    int px = std::max(1, int(std::lround(float(fontSize) * scale)));
    int width = int(rect.width);
    if (owner != &backend || text != renderedText || px != renderedSize || width != renderedWidth) {
        release();
        owner = &backend;
        renderedText = text;
        renderedSize = px;
        renderedWidth = width;
        TextStyle style{px, Color::white(), bold};
        auto measure = [&](const std::string& s) { return backend.measureText(s, px, bold); };
        for (const std::string& s : LineBreaker::breakLines(text, width, measure)) {
            Line l;
            if (!s.empty()) l.texture = backend.renderText(s, style, l.width, l.height);
            if (l.height == 0) l.height = int(std::lround(px * 1.3f));
            lines.push_back(l);
        }
    }
    float total = 0;
    for (auto& l : lines) total += float(l.height);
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
