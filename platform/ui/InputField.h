#pragma once
// A one-line text entry. A click focuses it; typed text arrives through
// typeText (from the front end's text input, or a test), filtered by the
// content type and cut at the character limit. Editing ends when the pointer
// presses elsewhere, on "\n" or on DeactivateInputField; onEndEdit then runs
// with the text. The text component shows the text (masked for a password)
// and the placeholder is enabled while the text is empty.

#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Selectable.h"
#include "platform/ui/Signal.h"

namespace engine {

class Text;

enum class InputContentType {
    Standard,       ///< any printable character
    IntegerNumber,  ///< digits, a leading minus
    DecimalNumber,  ///< digits, a leading minus, one decimal point
    Alphanumeric,   ///< ASCII letters and digits
    EmailAddress,   ///< ASCII letters, digits, one "@" and the characters allowed around it
    Password,       ///< as Standard, shown as "*"
};

class InputField : public Selectable {
public:
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;
    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    /// In characters; 0 is no limit.
    int characterLimit = 0;
    InputContentType contentType = InputContentType::Standard;

    const std::string& text() const { return text_; }
    /// Cut at the character limit; notifies when the text changes.
    void setText(std::string_view text) { assign(text, true); }
    void SetTextWithoutNotify(std::string_view text) { assign(text, false); }
    /// What the text component shows.
    std::string displayText() const;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    /// Ends editing (onEndEdit runs) when focused.
    void DeactivateInputField();

    /// Types characters at the end of the text: "\b" deletes the last
    /// character, "\n" or "\r" ends editing, characters the content type
    /// refuses or beyond the limit are dropped. Focuses the field; does
    /// nothing when it is not interactable.
    void typeText(std::string_view typed);

    void Awake() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData& e) override;
    void remapReferences(const std::function<GameObject*(GameObject*)>& map) override;

    std::unique_ptr<Component> clone() const override { return std::make_unique<InputField>(*this); }

private:
    void assign(std::string_view text, bool notify);
    bool accepts(char32_t c) const;
    void refreshDisplay();
    void setFocused(bool focused);

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
