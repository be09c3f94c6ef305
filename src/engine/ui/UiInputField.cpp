#include "engine/ui/UiInputField.h"

#include "engine/backend/Backend.h"

void UiInputField::setText(const std::string& value) { text = value; }

void UiInputField::insert(const std::string& utf8) {
    std::string next = text.get() + utf8;
    if (characterLimit > 0) {
        // Cut at a code point boundary so the text stays valid UTF-8. Line breaks do not count
        // and are never cut: Return must reach whoever listens even in a full field.
        std::string kept;
        size_t n = 0;
        for (size_t i = 0; i < next.size();) {
            size_t len = 1;
            while (i + len < next.size() && (static_cast<unsigned char>(next[i + len]) & 0xC0) == 0x80) ++len;
            bool lineBreak = next[i] == '\n' || next[i] == '\r';
            if (lineBreak || n < characterLimit) kept.append(next, i, len);
            if (!lineBreak) ++n;
            i += len;
        }
        next = std::move(kept);
    }
    text = next;
    if (onTextChanged) onTextChanged();
}

void UiInputField::backspace() {
    const std::string& now = text;
    if (now.empty()) return;
    size_t i = now.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(now[i]) & 0xC0) == 0x80) --i;
    text = now.substr(0, i);
    if (onTextChanged) onTextChanged();
}

void UiInputField::drawUi(Backend& backend, const Rect& rect, float alpha, float scale) {
    backend.fillRect(rect, Color(1, 1, 1, 0.95f * alpha));
    Color border = focused ? Color(0.95f, 0.6f, 0.25f, alpha) : Color(0.6f, 0.5f, 0.4f, alpha);
    backend.fillRect(Rect(rect.x, rect.y + rect.height - 3, rect.width, 3), border);
    label.text = focused ? text.get() + composition.get() + "|" : text.get();
    label.fontSize = fontSize;
    label.color = Color(0.25f, 0.18f, 0.12f, 1);
    label.horizontal = UiText::Align::Start;
    // One line: while typing the end stays in sight, otherwise a long text is cut with an ellipsis.
    label.overflow = focused ? UiText::Overflow::KeepEnd : UiText::Overflow::Ellipsis;
    label.drawUi(backend, Rect(rect.x + 12 * scale, rect.y, rect.width - 24 * scale, rect.height), alpha, scale);
}
