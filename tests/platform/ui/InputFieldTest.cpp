/*
 * Drives a text field through taps and typed text and checks its text, what its text component
 * shows, its placeholder and its two signals. Text sent through the UI reaches the field only
 * after a tap has focused it, while text given to the field directly needs no tap first. The
 * fixture records each signal's strings in order, so the tests also see how often a signal fired.
 */
#include "platform/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "tests/platform/ui/UITestScene.h"

namespace {

// The field covers x 100..400 and y 100..160, so a tap at (200, 130) hits it and one at (600,
// 1000) misses.
struct FieldScene : ui_test::UITestScene {
    FieldScene() {
        engine::GameObject& o = element(root(), "Field", {100, 100, 300, 60});
        o.addComponent<engine::Image>();
        field = &o.addComponent<engine::InputField>();
        shown = &o.createChild("Text").addComponent<engine::Text>();
        field->textComponent = shown;
        placeholder = &o.createChild("Placeholder").addComponent<engine::Text>("名前");
        field->placeholder = placeholder;
        field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
        field->onEndEdit.AddListener([this](const std::string& t) { ends.push_back(t); });
        step();
    }
    engine::InputField* field;
    engine::Text* shown;
    engine::Text* placeholder;
    std::vector<std::string> changes, ends;
};

TEST(InputField, AClickFocusesAndAPressElsewhereEndsTheEdit) {
    FieldScene s;
    s.ui().typeText("ignored");  // nothing is focused yet
    EXPECT_EQ("", s.field->text());

    s.tap({200, 130});
    EXPECT_TRUE(s.field->isFocused());
    s.ui().typeText("ねこ");
    // The backspace takes the b away again. A call reports one change at its end, so "ねこab" never
    // appears in the list of changes.
    s.ui().typeText("ab\b");
    EXPECT_EQ("ねこa", s.field->text());
    EXPECT_EQ("ねこa", s.shown->text());
    EXPECT_FALSE(s.placeholder->enabled());
    EXPECT_TRUE(s.ends.empty());

    s.tap({600, 1000});
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ((std::vector<std::string>{"ねこa"}), s.ends);
    EXPECT_EQ((std::vector<std::string>{"ねこ", "ねこa"}), s.changes);
}

TEST(InputField, FiltersByContentTypeAndLimit) {
    struct Case {
        const char* name;
        engine::InputContentType type;
        int limit;
        const char* typed;
        const char* expected;
        const char* shown;
    };
    using T = engine::InputContentType;
    // Characters are judged by what is already there: a minus counts only at the front, and a
    // second dot or @ is dropped. Password keeps the real text and shows one asterisk for each
    // character, here five. What follows an enter is lost.
    const Case cases[] = {
        {"standard", T::Standard, 0, "Hello にゃ!", "Hello にゃ!", "Hello にゃ!"},
        {"limit counts characters", T::Standard, 3, "ねこねこ", "ねこね", "ねこね"},
        {"integer", T::IntegerNumber, 0, "-12-3a4", "-1234", "-1234"},
        {"decimal", T::DecimalNumber, 0, "3.1.4x", "3.14", "3.14"},
        {"alphanumeric", T::Alphanumeric, 0, "a-b_c9 ね", "abc9", "abc9"},
        {"email", T::EmailAddress, 0, "ne.ko@ex@ample.jp ", "ne.ko@example.jp", "ne.ko@example.jp"},
        {"password is masked", T::Password, 0, "pa55ね", "pa55ね", "*****"},
        {"enter ends the edit", T::Standard, 0, "ab\ncd", "ab", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldScene s;
        s.field->contentType = c.type;
        s.field->characterLimit = c.limit;
        s.field->typeText(c.typed);
        EXPECT_EQ(c.expected, s.field->text());
        EXPECT_EQ(c.shown, s.shown->text());
    }
}

TEST(InputField, EnterEndsTheEditOnce) {
    FieldScene s;
    s.field->typeText("name\n");
    EXPECT_FALSE(s.field->isFocused());
    EXPECT_EQ((std::vector<std::string>{"name"}), s.ends);
    // The enter has already ended the edit, so this must not report it again.
    s.field->DeactivateInputField();
    EXPECT_EQ(1u, s.ends.size());
}

TEST(InputField, SetTextCutsAtTheLimitAndShowsThePlaceholderWhenEmpty) {
    FieldScene s;
    s.field->characterLimit = 4;
    // Six characters are cut to four, and the listener gets the cut text.
    s.field->setText("ランキング名");
    EXPECT_EQ("ランキン", s.field->text());
    EXPECT_FALSE(s.placeholder->enabled());
    s.field->setText("");
    EXPECT_TRUE(s.placeholder->enabled());
    EXPECT_EQ((std::vector<std::string>{"ランキン", ""}), s.changes);
}

TEST(InputField, TakesNoTextWhenNotInteractable) {
    FieldScene s;
    s.field->interactable = false;
    s.tap({200, 130});
    EXPECT_FALSE(s.field->isFocused());
    // Text given to the field directly is refused too, not just the focus.
    s.field->typeText("x");
    EXPECT_EQ("", s.field->text());
}

}  // namespace
