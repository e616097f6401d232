#pragma once
// A single-line text field: a click focuses it, typed text, pasted text, Backspace and Delete change it
// at its caret (up to a limit of UTF-16 units, 0 for none), Left, Right, Home and End move the caret,
// and every change is reported through its value-changed listeners. The caret, Backspace, Delete and
// the limit work on whole user-perceived characters (an accented letter, an emoji, a flag). It shows
// its text on a label, passed through an optional shown-text function (the value itself stays as
// typed), and, while empty, its placeholder. Given a viewport, the label (a child of it) slides
// sideways so that the caret stays inside; given a caret graphic, that is drawn at the caret.

#include <functional>
#include <string>

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvents.h"

namespace Engine {

class Graphic;
class RectTransform;
class TextGraphic;

class InputField : public Component, public IPointerClickHandler, public ITextInputHandler {
public:
    const std::string& GetText() const { return text; }
    // Sets the text (cut to the limit) with the caret at its end; the listeners hear it when it
    // differs from the old one.
    void SetText(std::string value);
    // The caret's byte offset in the text, always between two user-perceived characters.
    std::size_t CaretPosition() const { return caret; }
    int CharacterLimit() const { return characterLimit; }
    void SetCharacterLimit(int limit);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool value) { interactable = value; }

    void SetTextComponent(TextGraphic* label);
    void SetPlaceholder(Graphic* placeholder);
    // What the label shows for a value; none shows the value as is. The function must show a
    // beginning of the value that ends between two characters as a beginning of what it shows for the
    // whole value (the caret's place is found so); it is called for the whole value last.
    using ShownTextFunction = std::function<std::string(const std::string&)>;
    void SetShownText(ShownTextFunction function);
    // A thin graphic (a child of the label) shown, blinking, at the caret while the field has the
    // focus. Without one a "|" in the shown text stands for the caret.
    void SetCaret(Graphic* caret);
    // The rectangle the label scrolls in; the label is its child, stretched over it, and set not to wrap.
    void SetViewport(RectTransform* viewport);
    // How far the label is slid to the left to keep the caret in view.
    float ScrollOffset() const { return scroll; }

    ListenerList<const std::string&>& OnValueChanged() { return onValueChanged; }
    ListenerList<const std::string&>& OnEndEdit() { return onEndEdit; }

    bool IsFocused() const;
    void Focus();

    void OnPointerClick(const PointerEventData& data) override;
    void OnTextInput(const std::string& utf8) override;
    void OnBackspace() override;
    void OnDelete() override;
    void OnMoveCaret(CaretMove move) override;
    // Enter: the edit ends and Enter goes on to whoever hears it with no field focused (the dialog's
    // main button), so one press both ends the name and submits it.
    void OnSubmit() override;
    void OnPaste() override;
    void OnFocusLost() override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    // The one way the text and the caret change: cut to the limit, shown, and reported when the text
    // differs.
    void Edit(std::string value, std::size_t caretAt);
    // Puts `typed` in at the caret, as much of it as the limit leaves room for.
    void Insert(const std::string& typed);
    void Show();
    bool CaretBlinkOn() const;
    // Slides the label and places the caret graphic for the caret at UTF-16 unit `unit` of the label.
    void Follow(TextGraphic& label, std::size_t unit);

    std::string text;
    std::size_t caret = 0;
    // The caret is shown steadily for half a second after it moved or the text changed.
    double caretMovedAt = 0;
    std::size_t caretUnit = 0; // the caret's UTF-16 unit in the shown text
    float scroll = 0;
    Handle<Graphic> caretGraphic;
    Handle<RectTransform> viewport;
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
