/*
 * Replaces the label's text once, in start, and its font size only when one is given.
 */
#include "scene/TextLocalizer.h"

#include "engine/ui/UiText.h"
#include "platform/Platform.h"

void TextLocalizer::start() {
    auto* label = object().getComponent<UiText>();
    if (!label || platform().system.isJapanese()) return;
    label->setText(englishText);
    if (englishFontSize != 0) label->fontSize = englishFontSize;
}
