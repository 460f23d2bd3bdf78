/*
 * Holds the text of an entry field and edits it at the end only. Typing and backspace need the
 * focus, while SetText works without it; each reports a change through onValueChanged. The Text
 * and placeholder objects are not touched by the edits but brought in line by LateUpdate.
 */
#include "engine/ui/input_field.h"

namespace engine::ui {

void InputField::SetText(const std::string& t) {
  // The limit counts code points, not bytes. The character filter of IntegerNumber is not applied
  // here.
  std::string v = characterLimit > 0 ? std::string(Utf8Prefix(t, static_cast<size_t>(characterLimit))) : t;
  if (v == text_) return;
  text_ = std::move(v);
  onValueChanged.Invoke(text_);
}

std::string InputField::displayText() const {
  if (contentType != ContentType::Password) return text_;
  return std::string(Utf8Length(text_), asteriskChar);
}

void InputField::ActivateInputField() {
  if (interactable) focused_ = true;
}

void InputField::DeactivateInputField() {
  // An edit ends once: without this, a second call would run the onEndEdit listeners again.
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::AppendText(std::string_view utf8) {
  if (!focused_ || !interactable) return;
  std::string add;
  size_t have = Utf8Length(text_);
  for (size_t i = 0; i < utf8.size();) {
    size_t start = i;
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length of the character: 0xC3 >> 5 is 6, so two bytes. A byte that
    // fits no pattern is taken alone.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    i = std::min(utf8.size(), i + len);
    if (c < 0x20 || c == 0x7f) continue;  // control characters never enter the text
    // A minus is accepted only as the very first character: "-1-2" typed into an empty field
    // becomes "-12".
    if (contentType == ContentType::IntegerNumber && !(c >= '0' && c <= '9') &&
        !(c == '-' && have == 0 && add.empty()))
      continue;
    if (characterLimit > 0 && have >= static_cast<size_t>(characterLimit)) break;
    add.append(utf8.substr(start, i - start));
    ++have;
  }
  if (add.empty()) return;
  text_ += add;
  onValueChanged.Invoke(text_);
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  Utf8PopBack(text_);
  onValueChanged.Invoke(text_);
}

void InputField::LateUpdate() {
  if (textComponent) {
    if (contentType != ContentType::Password) {
      // Comparing first avoids writing the same string each frame; the masked branch compares
      // lengths and looks for unmasked characters instead of building the mask.
      if (textComponent->text != text_) textComponent->text = text_;
    } else if (Utf8Length(textComponent->text) != Utf8Length(text_) ||
               textComponent->text.find_first_not_of(asteriskChar) != std::string::npos) {
      textComponent->text = displayText();
    }
  }
  if (placeholder) {
    bool want = text_.empty();
    if (placeholder->enabled() != want) placeholder->SetEnabled(want);
  }
}

}  // namespace engine::ui
