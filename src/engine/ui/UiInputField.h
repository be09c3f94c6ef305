#pragma once
#include <algorithm>
#include <functional>
#include <string>

#include "engine/ui/UiText.h"

// A one-line text field. Typed text comes through the backend's text input, so an input method
// works; every change fires onTextChanged.
class UiInputField : public Behaviour<UiInputField, UiGraphic> {
public:
    Tracked<std::string> text;
    Tracked<int> fontSize = 28;
    size_t characterLimit = 0;   // 0: no limit
    std::function<void()> onTextChanged;
    Tracked<bool> focused = false;
    Tracked<std::string> composition;   // an input method's text not yet committed, shown after the text

    void setText(const std::string& value);
    // As if the text was typed or pasted at the end.
    void insert(const std::string& utf8);
    void backspace();
    void drawUi(Backend& backend, const Rect& rect, float alpha, float scale) override;
    size_t footprint() const override { return sizeof(*this); }
    uint64_t changedAt() const override {
        return std::max(std::max(text.changedAt(), fontSize.changedAt()),
                        std::max(focused.changedAt(), composition.changedAt()));
    }
    void loseFocus() {
        focused = false;
        composition = std::string();
    }

private:
    UiText label;
};
