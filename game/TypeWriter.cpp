#include "game/TypeWriter.h"

#include <algorithm>

#include "platform/objects/GameObject.h"
#include "platform/services/Random.h"
#include "platform/text/Utf16.h"
#include "platform/time/Time.h"

using namespace Engine;

namespace {

constexpr float RichTextBlinkStep = 0.2f;
constexpr float PlainTextBlinkStep = 0.05f;
constexpr float PlainTextEndWait = 0.1f;

} // namespace

void TypeWriter::Awake()
{
    leadingChar = "\u2588";
    legacyText = gameObject().GetComponent<Text>();
    tmpProText = gameObject().GetComponent<RichText>();
}

Routine TypeWriter::TypeText(std::string text)
{
    textToWrite = std::move(text);
    // The whole text is laid out from the start, so its words never move while it is typed.
    if (RichText* label = tmpProText.Get())
        label->SetRevealLayout(textToWrite, leadingChar);
    if (Text* label = legacyText.Get())
        label->SetRevealLayout(textToWrite, leadingChar);
    if (RichText* label = tmpProText.Get()) {
        label->SetText({});
        typing = StartRoutine(typeRichText(), "TypeText");
        co_await typing;
    }
    if (Text* label = legacyText.Get()) {
        label->SetText({});
        typing = StartRoutine(typePlainText(), "TypeText");
        co_await typing;
    }
}

void TypeWriter::Complete() { completing = true; }

namespace {
// Frame times summed up drift from a sum of waits by a rounding error: this much counts as on time.
constexpr double TimeSlack = 1e-7;
} // namespace

detail::WaitAwaiter TypeWriter::Pause(float seconds) { return PauseUntil(Time::TimeSinceStart() + seconds); }

detail::WaitAwaiter TypeWriter::PauseUntil(double until)
{
    // The same moment a plain wait would end at, unless the player taps first.
    return WaitUntil([this, until] { return completing || Time::TimeSinceStart() + TimeSlack >= until; });
}

bool TypeWriter::TypedOnTime(double due) const { return completing || Time::TimeSinceStart() + TimeSlack >= due; }

void TypeWriter::Clear()
{
    StopAllRoutines();
    completing = false;
    if (RichText* label = tmpProText.Get()) {
        label->SetRevealLayout({}, {});
        label->SetText({});
    }
    if (Text* label = legacyText.Get()) {
        label->SetRevealLayout({}, {});
        label->SetText({});
        // A blink stopped half-way may have left the label switched off; the next typing without a
        // blink would then stay invisible.
        label->SetEnabled(true);
    }
}

void TypeWriter::SetTextColor(Color color)
{
    if (RichText* label = tmpProText.Get())
        label->SetColor(color);
    if (Text* label = legacyText.Get())
        label->SetColor(color);
}

void TypeWriter::TypeUnit(TextGraphic& label, std::u16string& shown, char16_t unit) const
{
    // The label holds UTF-8, which cannot carry half of a surrogate pair between two steps; the typed
    // units are kept here and the label is read again only when someone else changed it.
    if (label.GetText() != Utf16::ToUtf8(shown))
        shown = Utf16::FromUtf8(label.GetText());
    if (!shown.empty())
        CutLeadingChar(label, shown);
    shown.push_back(unit);
    shown += Utf16::FromUtf8(leadingChar);
    label.SetText(Utf16::ToUtf8(shown));
}

void TypeWriter::CutLeadingChar(TextGraphic& label, std::u16string& shown) const
{
    if (label.GetText() != Utf16::ToUtf8(shown))
        shown = Utf16::FromUtf8(label.GetText());
    const std::size_t cursorLength = Utf16::FromUtf8(leadingChar).size();
    shown.resize(shown.size() - std::min(cursorLength, shown.size()));
    label.SetText(Utf16::ToUtf8(shown));
}

Routine TypeWriter::typeRichText()
{
    auto channel = [] { return static_cast<std::uint8_t>(Random::Range(0, 255)); };
    const Color32 transparent{channel(), channel(), channel(), 0};
    RichText* label = tmpProText.Get();
    if (!label)
        co_return;
    const Color32 visible = ToColor32(label->GetColor());
    const bool blinks = delay > 0 && !leadingChar.empty();
    const std::u16string units = Utf16::FromUtf8(textToWrite);

    label->SetText(leadingChar);
    std::u16string shown = Utf16::FromUtf8(leadingChar);
    if (blinks) {
        const RoutineHandle blink = StartRoutine(blinkRichTextCursor(visible, transparent), "Blink");
        if (!completing)
            co_await Pause(delay);
        StopRoutine(blink);
    }
    // Each unit is due timeBtwChars after the one before it, on one timeline from the first: a frame
    // that ends past a unit's moment types the units due by then, so the pace does not fall behind
    // by the part of a frame each wait overruns.
    double due = Time::TimeSinceStart();
    for (char16_t unit : units) {
        if (!(label = tmpProText.Get()))
            co_return;
        TypeUnit(*label, shown, unit);
        due += timeBtwChars;
        if (!TypedOnTime(due))
            co_await PauseUntil(due);
    }
    if (blinks) {
        const RoutineHandle blink = StartRoutine(blinkRichTextCursor(visible, transparent), "Blink");
        if (!completing)
            co_await Pause(delay);
        StopRoutine(blink);
    }
    if (!leadingChar.empty())
        if ((label = tmpProText.Get()))
            CutLeadingChar(*label, shown);
}

Routine TypeWriter::typePlainText()
{
    Text* label = legacyText.Get();
    if (!label)
        co_return;
    const std::u16string units = Utf16::FromUtf8(textToWrite);

    label->SetText(leadingChar);
    std::u16string shown = Utf16::FromUtf8(leadingChar);
    if (delay > 0 && !leadingChar.empty()) {
        const RoutineHandle blink = StartRoutine(blinkPlainText(), "Blink");
        if (!completing)
            co_await Pause(delay);
        StopRoutine(blink);
        if ((label = legacyText.Get()))
            label->SetEnabled(true);
    }
    double due = Time::TimeSinceStart();
    for (char16_t unit : units) {
        if (!(label = legacyText.Get()))
            co_return;
        TypeUnit(*label, shown, unit);
        due += timeBtwChars;
        if (!TypedOnTime(due))
            co_await PauseUntil(due);
    }
    if (!completing)
        co_await Pause(PlainTextEndWait);
    if (!leadingChar.empty())
        if ((label = legacyText.Get()))
            CutLeadingChar(*label, shown);
}

Routine TypeWriter::blinkRichTextCursor(Color32 visible, Color32 transparent)
{
    RichText* label = tmpProText.Get();
    if (!label)
        co_return;
    // Laid out once here; each step below only recolours the cursor's four vertices. The cursor is
    // the last glyph that draws, which also holds when the text carries markup.
    label->ForceMeshUpdate();
    const int cursor = label->LastVisibleCharacter();
    for (int i = 0;; ++i) {
        if (!(label = tmpProText.Get()))
            co_return;
        if (cursor >= 0) {
            label->SetCharacterColor(static_cast<std::size_t>(cursor), ToColor(i % 2 == 0 ? transparent : visible));
            label->UpdateVertexColors();
        }
        co_await WaitForSeconds(RichTextBlinkStep);
    }
}

Routine TypeWriter::blinkPlainText()
{
    for (;;) {
        Text* label = legacyText.Get();
        if (!label)
            co_return;
        label->SetEnabled(!label->Enabled());
        co_await WaitForSeconds(PlainTextBlinkStep);
    }
}
