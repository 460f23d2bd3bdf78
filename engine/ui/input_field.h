#pragma once
// InputField: a one-line text entry. A press focuses it; typed characters
// (text input from SDL or from QueueTextInput) are appended up to
// `characterLimit` code points (0 = no limit); backspace removes the last
// one; return or a press elsewhere ends the edit. In Password mode the shown
// text is `asteriskChar` once per code point.
#include <string>

#include "engine/behaviour.h"
#include "engine/ui/event.h"
#include "engine/ui/text.h"

namespace engine::ui {

enum class ContentType { Standard, Password, IntegerNumber };

class InputField : public Behaviour {
 public:
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  char asteriskChar = '*';
  bool interactable = true;
  Text* textComponent = nullptr;   // shows the (masked) text
  Graphic* placeholder = nullptr;  // shown while the text is empty
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit); listeners hear of a change.
  void SetText(const std::string& t);
  // The text as shown: masked in Password mode.
  std::string displayText() const;
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Typed text while focused (the event system calls it); characters past the
  // limit, and non-digits in IntegerNumber mode, are dropped.
  void AppendText(std::string_view utf8);
  void Backspace();

  void LateUpdate() override;  // refreshes the shown text and placeholder

 private:
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine::ui
