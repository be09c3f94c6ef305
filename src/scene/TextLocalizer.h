#pragma once
#include <string>

#include "engine/Component.h"

// Swaps a label's Japanese text for its English one on devices not set to Japanese.
class TextLocalizer : public Behaviour<TextLocalizer> {
public:
    std::string englishText;
    int englishFontSize = 0;   // 0 keeps the label's size

    void start() override;
};
