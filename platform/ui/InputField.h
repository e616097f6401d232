#pragma once
// A single-line text field: a click focuses it, typed text, pasted text and backspace change it (up to a limit
// of UTF-16 units, 0 for none), and every change is reported through its value-changed listeners.
// Backspace and the limit work on whole user-perceived characters (an accented letter, an emoji, a
// flag). It shows its text on a label, passed through an optional shown-text function (the value
// itself stays as typed), and, while empty, its placeholder.

#include <functional>
#include <string>

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvents.h"

namespace Engine {

class Graphic;
class TextGraphic;

class InputField : public Component, public IPointerClickHandler, public ITextInputHandler {
public:
    const std::string& GetText() const { return text; }
    // Sets the text (cut to the limit); the listeners hear it when it differs from the old one.
    void SetText(std::string value);
    int CharacterLimit() const { return characterLimit; }
    void SetCharacterLimit(int limit);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

    void SetTextComponent(TextGraphic* label);
    void SetPlaceholder(Graphic* placeholder);
    // What the label shows for a value (the caret is added behind it); none shows the value as is.
    using ShownTextFunction = std::function<std::string(const std::string&)>;
    void SetShownText(ShownTextFunction function);

    ListenerList<const std::string&>& OnValueChanged() { return onValueChanged; }
    ListenerList<const std::string&>& OnEndEdit() { return onEndEdit; }

    bool IsFocused() const;
    void Focus();

    void OnPointerClick(const PointerEventData& data) override;
    void OnTextInput(const std::string& utf8) override;
    void OnBackspace() override;
    // Enter: the edit ends and Enter goes on to whoever hears it with no field focused (the dialog's
    // main button), so one press both ends the name and submits it.
    void OnSubmit() override;
    void OnPaste() override;
    void OnFocusLost() override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Show();

    std::string text;
    int characterLimit = 0;
    bool interactable = true;
    Handle<TextGraphic> textComponent;
    Handle<Graphic> placeholder;
    ShownTextFunction shownText;
    ListenerList<const std::string&> onValueChanged;
    ListenerList<const std::string&> onEndEdit;
    bool caretShown = false;
};

} // namespace Engine
