/*
 * Edits a line of text and keeps its display and listeners in step. Text arrives whole through
 * assign or character by character through typeText; both update text_, refresh the display and
 * then notify. Focus is held twice, in focused_ and in the UISystem, and setFocused clears both.
 * The text and placeholder components belong to other objects and may be null.
 */
#include "platform/ui/InputField.h"

#include <string_view>

#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Utf8.h"

namespace engine {
namespace {

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool isAsciiLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

}  // namespace

// Applies only the character limit; the content type filter belongs to typeText.
void InputField::assign(std::string_view text, bool notify) {
    std::string_view cut = text;
    if (characterLimit > 0) cut = text.substr(0, utf8::prefixBytes(text, static_cast<size_t>(characterLimit)));
    // Unchanged text returns early, so a listener that sets the same text again does not cause
    // endless notifications.
    if (cut == text_) return;
    text_.assign(cut);
    refreshDisplay();
    if (notify) onValueChanged.Invoke(text_);
}

std::string InputField::displayText() const {
    // One asterisk per character rather than per byte, so a two-byte letter shows as one.
    if (contentType == InputContentType::Password) return std::string(utf8::length(text_), '*');
    return text_;
}

void InputField::refreshDisplay() {
    if (textComponent) textComponent->setText(displayText());
    if (placeholder) placeholder->setEnabled(text_.empty());
}

bool InputField::accepts(char32_t c) const {
    // Control characters are refused for every content type; typeText handles backspace and line
    // ends before asking here.
    if (c < 0x20 || c == 0x7F) return false;
    switch (contentType) {
        case InputContentType::Standard:
        case InputContentType::Password: return true;
        // Typing only appends, so an empty text means the minus would come first.
        case InputContentType::IntegerNumber: return isDigit(c) || (c == U'-' && text_.empty());
        case InputContentType::DecimalNumber:
            return isDigit(c) || (c == U'-' && text_.empty()) || (c == U'.' && text_.find('.') == std::string::npos);
        case InputContentType::Alphanumeric: return isDigit(c) || isAsciiLetter(c);
        case InputContentType::EmailAddress: {
            if (isDigit(c) || isAsciiLetter(c)) return true;
            if (c == U'@') return text_.find('@') == std::string::npos;
            return c < 0x80 && std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.").find(c) != std::u32string_view::npos;
        }
    }
    return false;
}

void InputField::typeText(std::string_view typed) {
    if (!IsInteractable()) return;
    if (!focused_) ActivateInputField();
    // Compared at the end so that one call notifies at most once; typing "a" and a backspace
    // together notifies nobody.
    std::string before = text_;
    for (size_t pos = 0; pos < typed.size();) {
        size_t start = pos;
        char32_t c = utf8::next(typed, pos);
        if (c == U'\b') {
            if (!text_.empty()) {
                // Cuts at a character boundary, so deleting a multi-byte character leaves no
                // partial UTF-8 behind.
                size_t keep = utf8::prefixBytes(text_, utf8::length(text_) - 1);
                text_.resize(keep);
            }
        } else if (c == U'\n' || c == U'\r') {
            // The change is reported before editing ends, so onValueChanged precedes onEndEdit.
            // Anything after the line end in typed is dropped.
            if (text_ != before) {
                refreshDisplay();
                onValueChanged.Invoke(text_);
            }
            DeactivateInputField();
            return;
        } else if (accepts(c) && (characterLimit <= 0 || utf8::length(text_) < static_cast<size_t>(characterLimit))) {
            // Copies the original bytes of the character instead of encoding it again.
            text_.append(typed.substr(start, pos - start));
        }
    }
    if (text_ != before) {
        refreshDisplay();
        onValueChanged.Invoke(text_);
    }
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    if (UISystem* ui = engine().subsystem<UISystem>()) ui->setFocus(this);
    // Set even when there is no UISystem, so the field still works without one.
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Focus is released first, so an onEndEdit listener sees the field unfocused and can activate
    // it again.
    setFocused(false);
    onEndEdit.Invoke(text_);
}

void InputField::setFocused(bool focused) {
    focused_ = focused;
    // Clears the system's focus only if it is still this field, leaving another field's focus
    // alone.
    if (!focused)
        if (UISystem* ui = engine().subsystem<UISystem>(); ui && ui->focusedInputField() == this) ui->setFocus(nullptr);
}

void InputField::Awake() {
    Selectable::Awake();
    focused_ = false;  // a copy of a focused field is not focused
    refreshDisplay();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Hidden while editing: the edit is dropped without an end-of-edit call.
    if (focused_) setFocused(false);
}

void InputField::OnPointerClick(const PointerEventData&) {
    if (pressAccepted() && IsInteractable()) ActivateInputField();
}

void InputField::remapReferences(const std::function<GameObject*(GameObject*)>& map) {
    Selectable::remapReferences(map);
    if (textComponent) {
        GameObject* o = map(&textComponent->gameObject());
        // The pointer moves only when the map names a different object; a null or identical result
        // keeps the current component.
        if (o && o != &textComponent->gameObject()) textComponent = o->getComponent<Text>();
    }
    if (placeholder) {
        GameObject* o = map(&placeholder->gameObject());
        if (o && o != &placeholder->gameObject()) placeholder = o->getComponent<Graphic>();
    }
}

}  // namespace engine
