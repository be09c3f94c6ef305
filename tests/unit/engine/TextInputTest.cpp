/*
 * Drives a UiInputField through the test backend's clicks, keys and input-method compositions, and
 * checks how UiText cuts lines that are too wide. Most field tests queue input on the backend, run
 * a frame so the engine delivers it, then read the field's text, composition and focus. insert()
 * needs no frame and changes the text at once. The overflow cases use no engine: they draw a label
 * straight into a backend and compare the strings it rendered.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"
#include "unit/support/TestWorld.h"

namespace {
// A canvas at the reference size with one field in its middle.
struct FieldWorld : TestWorld {
    SceneObject* fieldObject = nullptr;
    UiInputField* field = nullptr;
    int changes = 0;

    FieldWorld() {
        SceneObject* canvas = engine.createObject("Canvas");
        canvas->addComponent<Canvas>();
        canvas->addComponent<RectTransform>();
        fieldObject = engine.createObject("Field", canvas);
        fieldObject->addComponent<RectTransform>()->setAnchored({0.5f, 0.5f}, {0, 0}, {300, 60});
        field = fieldObject->addComponent<UiInputField>();
        // The callback holds this world's address, so a FieldWorld must not be copied or moved.
        field->onTextChanged = [this] { ++changes; };
        frames(1, 1.0 / 60);
    }
};

TEST(TextInputTest, AClickedFieldTakesTypedTextAndLosesTheFocusWhenHidden) {
    FieldWorld w;
    w.backend.click({270, 480});
    w.frames(1, 1.0 / 60);
    ASSERT_TRUE(w.field->focused);
    EXPECT_EQ(w.backend.textInputStarts, 1);

    w.backend.pendingComposition = "はむ";
    w.frames(1, 1.0 / 60);
    EXPECT_EQ(w.field->composition, "はむ") << "an input method's composition is shown, not yet typed";
    EXPECT_EQ(w.field->text, "");
    // A commit is the composition ending and the final text arriving, so both are set up for the
    // same frame.
    w.backend.pendingComposition = "";
    w.backend.pendingKeys.typed("ハム");
    w.frames(1, 1.0 / 60);
    EXPECT_EQ(w.field->composition, "");
    w.backend.pendingKeys.entered();
    w.frames(1, 1.0 / 60);
    EXPECT_EQ(w.field->text, "ハム\n") << "Return reaches the field as a line feed; the panel decides what it means";
    // One call for the typed text and one for the line feed; showing and clearing the composition
    // are not text changes.
    EXPECT_EQ(w.changes, 2);

    w.backend.pendingComposition = "た";
    w.frames(1, 1.0 / 60);
    w.fieldObject->setActive(false);
    w.frames(1, 1.0 / 60);
    EXPECT_EQ(w.field->composition, "") << "an unfinished composition goes with the focus";
    EXPECT_FALSE(w.field->focused);
    EXPECT_EQ(w.backend.textInputStops, 1) << "the input method closes with the focus";
    w.fieldObject->setActive(true);
    w.backend.pendingKeys.typed("x");
    w.frames(1, 1.0 / 60);
    EXPECT_EQ(w.field->text, "ハム\n") << "a field shown again waits for a click";
}

TEST(TextInputTest, KeysWithinOneFrameReachTheFieldInTheOrderTheyCame) {
    FieldWorld w;
    w.backend.click({270, 480});
    w.frames(1, 1.0 / 60);
    // Seven erasures empty these seven letters; then ハ and ム are typed, ム is erased, and ム太郎 and
    // Return follow. Applying all the text first and the eight erasures afterwards would leave
    // "Hams" instead.
    w.field->insert("Hamster");
    // A fast typist's keys, several to a frame.
    for (int i = 0; i < 7; ++i) w.backend.pendingKeys.erased();
    w.backend.pendingKeys.typed("ハ");
    w.backend.pendingKeys.typed("ム");
    w.backend.pendingKeys.erased();
    w.backend.pendingKeys.typed("ム太郎");
    w.backend.pendingKeys.entered();
    w.frames(1, 1.0 / 60);
    EXPECT_EQ(w.field->text, "ハム太郎\n");
}

TEST(TextInputTest, AClickBesideTheFieldTakesItsFocus) {
    FieldWorld w;
    w.backend.click({270, 480});
    w.frames(1, 1.0 / 60);
    // This is 460 above or below the first click, more than the field's height of 60, so it cannot
    // hit the field too.
    w.backend.click({20, 20});
    w.frames(1, 1.0 / 60);
    EXPECT_FALSE(w.field->focused);
    EXPECT_EQ(w.backend.textInputStops, 1);
}

TEST(TextInputTest, TheFieldKeepsItsCharacterLimitInCodePointsButLetsLineBreaksThrough) {
    FieldWorld w;
    // These characters take three bytes each in UTF-8, so a limit counted in bytes would keep just
    // ハ.
    w.field->characterLimit = 3;
    w.field->insert("ハム太郎");
    EXPECT_EQ(w.field->text, "ハム太");
    w.field->insert("\n");
    EXPECT_EQ(w.field->text, "ハム太\n") << "Return still arrives in a full field";
}

struct OverflowCase {
    const char* name;
    UiText::Overflow overflow;
    const char* text;
    std::vector<std::string> lines;
};

class TextOverflowTest : public ::testing::TestWithParam<OverflowCase> {};

// Ten pixels a code point in a box fifty pixels wide.
TEST_P(TextOverflowTest, ALineTooWideIsCutAtCodePoints) {
    const OverflowCase& c = GetParam();
    TestBackend backend;
    backend.glyphWidth = 10;
    UiText label;
    label.text = c.text;
    label.overflow = c.overflow;
    label.drawUi(backend, Rect(0, 0, 50, 40), 1.0f, 1.0f);
    EXPECT_EQ(backend.renderedTexts, c.lines);
}

// Five glyphs fill the 50 pixels. The ellipsis takes one of those places, so four letters stay in
// front of it, while KeepEnd shows the last five and adds no mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextOverflowTest,
    ::testing::Values(OverflowCase{"FitsAsIs", UiText::Overflow::Ellipsis, "abcde", {"abcde"}},
                      OverflowCase{"Ellipsis", UiText::Overflow::Ellipsis, "abcdefghij", {"abcd\u2026"}},
                      OverflowCase{"EllipsisJapanese", UiText::Overflow::Ellipsis, "ハム太郎ハム太郎", {"ハム太郎\u2026"}},
                      OverflowCase{"KeepEnd", UiText::Overflow::KeepEnd, "abcdefghij", {"fghij"}},
                      OverflowCase{"KeepEndJapanese", UiText::Overflow::KeepEnd, "ハム太郎ハム太郎", {"郎ハム太郎"}}),
    [](const ::testing::TestParamInfo<OverflowCase>& info) { return std::string(info.param.name); });
}  // namespace
