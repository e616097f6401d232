#include "platform/ui/InputField.h"

#include <cmath>

#include "platform/objects/GameObject.h"
#include "platform/services/Clipboard.h"
#include "platform/time/Time.h"
#include "platform/text/Graphemes.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextGraphic.h"

namespace Engine {
namespace {

// Cuts UTF-8 text to at most `limit` UTF-16 units without splitting a character.
std::string CutToUnits(const std::string& utf8, int limit)
{
    if (limit <= 0)
        return utf8;
    return utf8.substr(0, Graphemes::FittingPrefix(utf8, static_cast<std::size_t>(limit)));
}

// Drops control characters (line breaks included: the field is single-line).
std::string WithoutControls(const std::string& utf8)
{
    std::string kept;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            kept.push_back(c);
    return kept;
}

} // namespace

void InputField::SetText(std::string value)
{
    value = CutToUnits(WithoutControls(value), characterLimit);
    if (value == text) {
        Show();
        return;
    }
    text = std::move(value);
    Show();
    onValueChanged.Invoke(text);
}

void InputField::SetCharacterLimit(int limit)
{
    characterLimit = limit < 0 ? 0 : limit;
    SetText(text);
}

void InputField::SetTextComponent(TextGraphic* label)
{
    textComponent = label;
    Show();
}

void InputField::SetPlaceholder(Graphic* graphic)
{
    placeholder = graphic;
    Show();
}

void InputField::SetShownText(ShownTextFunction function)
{
    shownText = std::move(function);
    Show();
}

bool InputField::IsFocused() const { return EventSystem::Focused() == &gameObject(); }

void InputField::Focus()
{
    if (interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject()))
        EventSystem::SetFocus(&gameObject());
    Show();
}

void InputField::OnPointerClick(const PointerEventData&) { Focus(); }

void InputField::OnTextInput(const std::string& utf8)
{
    if (!IsFocused())
        return;
    SetText(text + utf8);
}

void InputField::OnBackspace()
{
    if (!IsFocused() || text.empty())
        return;
    SetText(text.substr(0, Graphemes::LastStart(text)));
}

void InputField::OnSubmit()
{
    EventSystem::SetFocus(nullptr);
    EventSystem::SubmitPressed().Raise();
}

void InputField::OnPaste()
{
    if (!IsFocused())
        return;
    if (const auto pasted = Clipboard::Paste())
        SetText(text + *pasted);
}

void InputField::OnFocusLost()
{
    Show();
    onEndEdit.Invoke(text);
}

void InputField::OnDisable()
{
    if (IsFocused())
        EventSystem::SetFocus(nullptr);
}

void InputField::Update()
{
    // The caret blinks every half second of real time while the field has the focus.
    const bool shown = IsFocused() && std::fmod(Time::RealtimeSinceStartup(), 1.0) < 0.5;
    if (shown != caretShown) {
        caretShown = shown;
        Show();
    }
}

void InputField::Show()
{
    if (TextGraphic* label = textComponent.Get()) {
        std::string shown = shownText ? shownText(text) : text;
        if (caretShown && IsFocused())
            shown += "|";
        label->SetText(std::move(shown));
    }
    if (Graphic* shownPlaceholder = placeholder.Get())
        shownPlaceholder->gameObject().SetActive(text.empty() && !IsFocused());
}

} // namespace Engine
