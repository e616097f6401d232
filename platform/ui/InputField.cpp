/*
 * Edits a line of UTF-8 text at a caret kept as a byte offset, and shows both through a label.
 * Typed and pasted text goes through Insert to Edit, and the caret and delete keys go to Edit
 * directly; it enforces the limit, settles the caret, calls Show and then tells the listeners.
 * Show builds the label's string and hands over to Follow, which scrolls the label and places the
 * caret graphic. Update repeats only what time or a changed rectangle can alter.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/objects/GameObject.h"
#include "platform/services/Clipboard.h"
#include "platform/time/Time.h"
#include "platform/text/Graphemes.h"
#include "platform/text/Utf16.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"

namespace Engine {
namespace {

// Cuts UTF-8 text to at most `limit` UTF-16 units without splitting a character.
std::string CutToUnits(const std::string& utf8, int limit)
{
    // Zero means no limit here, not no room, so a caller with no room left must not pass it on.
    if (limit <= 0)
        return utf8;
    return utf8.substr(0, Graphemes::FittingPrefix(utf8, static_cast<std::size_t>(limit)));
}

// Drops control characters (line breaks included: the field is single-line).
std::string WithoutControls(const std::string& utf8)
{
    std::string kept;
    // Going byte by byte is sound in UTF-8, since the bytes of a multi-byte character are all 0x80
    // or above. "a", a tab and "b" become "ab".
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
            kept.push_back(c);
    return kept;
}

} // namespace

void InputField::SetText(std::string value)
{
    value = CutToUnits(WithoutControls(value), characterLimit);
    // Taken after the cut, to put the caret at the end of what was kept, and before the move,
    // which leaves `value` unspecified.
    const std::size_t end = value.size();
    Edit(std::move(value), end);
}

void InputField::Edit(std::string value, std::size_t caretAt)
{
    value = CutToUnits(value, characterLimit);
    // Text put in beside a character can join it into one (a regional indicator beside another makes a
    // flag); the caret then goes behind the joined character.
    caretAt = std::min(caretAt, value.size());
    // One step back and one forward must return to the same offset, or the caret is inside a
    // character. In a flag of two 4-byte halves with the caret at 4, the steps go to 0 and then 8,
    // so the caret moves to 8.
    if (caretAt > 0 && caretAt < value.size() && Graphemes::Next(value, Graphemes::Previous(value, caretAt)) != caretAt)
        caretAt = Graphemes::Next(value, caretAt);
    // Set before Show, which works out the blink from it.
    caretMovedAt = Time::RealtimeSinceStartup();
    caret = caretAt;
    // A pure caret move ends here, redrawn but not reported.
    if (value == text) {
        Show();
        return;
    }
    text = std::move(value);
    Show();
    // Comes last, so that a listener reading the field finds the new text and caret.
    onValueChanged.Invoke(text);
}

void InputField::Insert(const std::string& typed)
{
    std::string piece = WithoutControls(typed);
    if (characterLimit > 0) {
        // Only the new piece is cut, so text behind the caret is never pushed out by the limit.
        // With a limit of 10 and 8 units used, "abc" goes in as "ab". With no room left the piece
        // is emptied here, as CutToUnits would take 0 for no limit.
        const auto used = static_cast<int>(Utf16::FromUtf8(text).size());
        piece = used >= characterLimit ? std::string() : CutToUnits(piece, characterLimit - used);
    }
    if (piece.empty())
        return;
    Edit(text.substr(0, caret) + piece + text.substr(caret), caret + piece.size());
}

void InputField::SetCharacterLimit(int limit)
{
    characterLimit = limit < 0 ? 0 : limit;
    // Runs the present text through the new limit; listeners hear of it only if that shortens it.
    Edit(text, caret);
}

void InputField::SetCaret(Graphic* graphic)
{
    caretGraphic = graphic;
    Show();
}

void InputField::SetViewport(RectTransform* rect)
{
    viewport = rect;
    // SetTextComponent does the same, so the label and the viewport may be given in either order.
    if (TextGraphic* label = textComponent.Get(); label && rect)
        label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    Show();
}

void InputField::SetTextComponent(TextGraphic* label)
{
    textComponent = label;
    if (label && viewport.Get())
        label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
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
    // A field that may not be used leaves the focus where it is. Otherwise the blink starts over,
    // so the caret is seen at once.
    if (interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(gameObject())) {
        EventSystem::SetFocus(&gameObject());
        caretMovedAt = Time::RealtimeSinceStartup();
    }
    Show();
}

void InputField::OnPointerClick(const PointerEventData&) { Focus(); }

void InputField::OnTextInput(const std::string& utf8)
{
    // EventSystem's search climbs from the focused object, so this can be called while a child has
    // the focus; the field takes text only when its own object has it.
    if (IsFocused())
        Insert(utf8);
}

void InputField::OnBackspace()
{
    if (!IsFocused() || caret == 0)
        return;
    // Removes a whole character: in "a" followed by "e" with a 2-byte combining accent, the caret
    // goes from 4 back to 1.
    const std::size_t start = Graphemes::Previous(text, caret);
    Edit(text.substr(0, start) + text.substr(caret), start);
}

void InputField::OnDelete()
{
    if (!IsFocused() || caret >= text.size())
        return;
    Edit(text.substr(0, caret) + text.substr(Graphemes::Next(text, caret)), caret);
}

void InputField::OnMoveCaret(CaretMove move)
{
    if (!IsFocused())
        return;
    // The text is passed unchanged, so Edit restarts the blink and redraws without telling the
    // listeners.
    switch (move) {
    case CaretMove::Left:
        Edit(text, Graphemes::Previous(text, caret));
        break;
    case CaretMove::Right:
        Edit(text, Graphemes::Next(text, caret));
        break;
    case CaretMove::Home:
        Edit(text, 0);
        break;
    case CaretMove::End:
        Edit(text, text.size());
        break;
    }
}

void InputField::OnSubmit()
{
    // Clearing the focus first calls OnFocusLost, so the end-edit listeners have the final text
    // before the submit listeners run.
    EventSystem::SetFocus(nullptr);
    EventSystem::SubmitPressed().Raise();
}

void InputField::OnPaste()
{
    if (!IsFocused())
        return;
    if (const auto pasted = Clipboard::Paste())
        Insert(*pasted);
}

void InputField::OnFocusLost()
{
    Show();
    // Reported on each loss of focus, even if the text did not change.
    onEndEdit.Invoke(text);
}

void InputField::OnDisable()
{
    if (IsFocused())
        EventSystem::SetFocus(nullptr);
}

bool InputField::CaretBlinkOn() const
{
    // The caret blinks every half second of real time while the field has the focus, starting shown
    // whenever it moves.
    const double since = Time::RealtimeSinceStartup() - caretMovedAt;
    // At 0.3 s after the last move the caret is on, at 0.7 s off, at 1.2 s on again.
    return IsFocused() && std::fmod(std::max(since, 0.0), 1.0) < 0.5;
}

void InputField::Update()
{
    // The label's text is rebuilt only when the blink or the focus changes the caret's state, not
    // on each frame.
    if (CaretBlinkOn() != caretShown)
        Show();
    else if (TextGraphic* label = textComponent.Get(); label && (viewport.Get() || caretGraphic.Get()))
        Follow(*label, caretUnit); // the label's rectangle may have changed size since the last edit
}

void InputField::Show()
{
    if (TextGraphic* label = textComponent.Get()) {
        // The caret's place in the shown text: how long the shown text of what precedes it is.
        const std::u16string before = Utf16::FromUtf8(shownText ? shownText(text.substr(0, caret)) : text.substr(0, caret));
        std::string shown = shownText ? shownText(text) : text;
        caretUnit = before.size();
        caretShown = CaretBlinkOn();
        const bool caretOn = caretShown;
        // Without a caret graphic the bar goes into the label's string only, never into `text`.
        // With "ab" shown as "**" and the caret after "a", the label reads "*|*".
        if (!caretGraphic.Get() && caretOn) {
            std::u16string units = Utf16::FromUtf8(shown);
            units.insert(std::min(caretUnit, units.size()), u"|");
            shown = Utf16::ToUtf8(units);
        }
        label->SetText(std::move(shown));
        if (Graphic* bar = caretGraphic.Get())
            bar->gameObject().SetActive(caretOn);
        Follow(*label, caretUnit);
    }
    if (Graphic* shownPlaceholder = placeholder.Get())
        shownPlaceholder->gameObject().SetActive(text.empty() && !IsFocused());
}

void InputField::Follow(TextGraphic& label, std::size_t unit)
{
    const auto spot = label.CaretAt(unit);
    if (!spot)
        return;
    Graphic* bar = caretGraphic.Get();
    const float caretWidth = bar ? RectOf(bar->gameObject()).SizeDelta().x : 0;
    if (RectTransform* window = viewport.Get()) {
        // In the label's rectangle, unscrolled: the caret and the text's end, from its left edge.
        RectTransform& labelRect = RectOf(label.gameObject());
        const Rect rect = labelRect.GetRect();
        const float width = window->GetRect().width;
        const float at = spot->x - rect.XMin();
        const auto end = label.CaretAt(Utf16::FromUtf8(label.GetText()).size());
        const float textEnd = end ? end->x - rect.XMin() : at;
        // The order matters: bring the caret inside the right edge, then inside the left, leave no
        // gap after the text, and never go below 0. With a window of 100, a caret 2 wide and both
        // caret and text end at 130, the offset becomes 32; after Home, `at` is 0 and so is the
        // offset.
        float offset = scroll;
        offset = std::max(offset, at + caretWidth - width);
        offset = std::min(offset, at);
        offset = std::min(offset, std::max(0.0f, textEnd + caretWidth - width)); // no room left empty at the end
        offset = std::max(offset, 0.0f);
        // Follow can run on each frame, so the position is written only when it differs.
        if (offset != scroll || labelRect.AnchoredPosition().x != -offset) {
            scroll = offset;
            labelRect.SetAnchoredPosition({-offset, labelRect.AnchoredPosition().y});
        }
    }
    if (bar) {
        RectTransform& caretRect = RectOf(bar->gameObject());
        const Vector2 size{caretWidth, spot->top - spot->bottom};
        // The middle of the caret: with a centred pivot, a spot at x 40 and a width of 2 give 41,
        // which puts the bar's left edge at 40.
        const Vector2 place{spot->x + caretWidth / 2, (spot->top + spot->bottom) / 2};
        if (caretRect.SizeDelta() != size)
            caretRect.SetSizeDelta(size);
        // Anchored at the label's pivot, the origin of the label's local space.
        if (caretRect.AnchoredPosition() != place)
            caretRect.SetAnchoredPosition(place);
    }
}

} // namespace Engine
