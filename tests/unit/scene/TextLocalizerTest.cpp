/*
 * Runs the localizer for one frame per case and checks what its label then shows. Japanese keeps
 * the label's own text and size, while both "en" and "fr" switch to the English text. An English
 * font size of 0 leaves the label's 28 in place.
 */
#include "scene/TextLocalizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiText.h"
#include "unit/support/TestWorld.h"

namespace {
TEST(TextLocalizer, ShowsTheEnglishTextOutsideJapanese) {
    struct Case {
        std::string language, englishText;
        int englishFontSize;
        std::string shownText;
        int shownSize;
    };
    const std::vector<Case> cases = {
        {"ja", "Feed", 40, "ごはん", 28},
        {"en", "Feed", 40, "Feed", 40},
        {"en", "Feed", 0, "Feed", 28},
        {"en", "", 0, "", 28},
        {"fr", "Feed", 20, "Feed", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + " " + c.englishText);
        TestWorld world;
        world.platform.system.language = c.language;
        SceneObject* o = world.engine.createObject("Label");
        auto* label = o->addComponent<UiText>();
        label->text = "ごはん";
        label->fontSize = 28;
        auto* localizer = o->addComponent<TextLocalizer>();
        localizer->englishText = c.englishText;
        localizer->englishFontSize = c.englishFontSize;
        // The localizer gets its fields only after it is added, so the label is compared once a
        // frame has run.
        world.frames(1, 0.1);
        EXPECT_EQ(label->text, c.shownText);
        EXPECT_EQ(label->fontSize, c.shownSize);
    }
}
}  // namespace
