#pragma once
// Types a text into the label on its own object letter by letter behind a blinking block cursor.
// Works with a rich-text label (only the cursor glyph blinks, by recolouring its vertices) and with a
// plain label (the whole label blinks while it holds only the cursor).
//
//   typeWriter->Clear();
//   co_await typeWriter->TypeText(Localization::Translate("start"));
//
// With the defaults a text of n UTF-16 units takes 0.5 + n × 0.1 + 0.5 s on a rich-text label and
// 0.5 + n × 0.1 + 0.1 s on a plain one; afterwards the label holds exactly the text.

#include <string>

#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/text/Color32.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

class TypeWriter : public Engine::Component {
public:
    // Scene data: the cursor's blink before typing (and after it, rich text only), and the wait after
    // each typed unit, in seconds of game time.
    float delay = 0.5f;
    float timeBtwChars = 0.1f;

    // Types the text into the label(s) present and ends when the typing has ended. Its steps run as
    // routines of the typewriter, so Clear (or deactivating the label) ends them; a typing already
    // under way is not stopped, which is why callers Clear first.
    Engine::Routine TypeText(std::string text);
    // Stops typing and blinking and empties the labels.
    void Clear();
    void SetTextColor(Engine::Color color);
    // A player's tap: the typing under way, and any typing started before the next Clear, runs to its
    // end at once, with the same final text, as if every wait had passed.
    void Complete();
    bool IsCompleting() const { return completing; }
    // Whether a typing routine of this typewriter is under way.
    bool IsTyping() const { return typing.IsRunning(); }

    const std::string& LeadingChar() const { return leadingChar; }

protected:
    void Awake() override;

private:
    Engine::Routine typeRichText();
    Engine::Routine typePlainText();
    Engine::Routine blinkRichTextCursor(Engine::Color32 visible, Engine::Color32 transparent);
    Engine::Routine blinkPlainText();
    // Takes the cursor off the end of the text, adds the unit and the cursor.
    void TypeUnit(Engine::TextGraphic& label, std::u16string& shown, char16_t unit) const;
    void CutLeadingChar(Engine::TextGraphic& label, std::u16string& shown) const;

    // Waits `seconds` of game time (or until that moment of it), or less once Complete is called.
    Engine::detail::WaitAwaiter Pause(float seconds);
    Engine::detail::WaitAwaiter PauseUntil(double until);
    // Whether that moment of game time has come (or the player tapped), so there is nothing to wait for.
    bool TypedOnTime(double due) const;

    std::string leadingChar;
    bool completing = false;
    Engine::RoutineHandle typing;
    Engine::Handle<Engine::Text> legacyText;
    Engine::Handle<Engine::RichText> tmpProText;
    std::string textToWrite;
};
