/*
 * Splits the work between a text hook and a pass made each frame. The field's hook calls
 * ShownText, which records the em quads in `placeholders`, and Update then lays a picture over
 * each of them. `pictures` is a pool matched to the placeholders by index; it grows on demand and
 * its spare members are hidden, not destroyed.
 */
#include "ui/EmojiInputText.h"

#include "platform/objects/GameObject.h"
#include "platform/text/Utf16.h"

void EmojiInputText::Awake()
{
    if (m_TextAsset)
        emojiRects = RecordsTableRow::SharedEmojiTable(m_TextAsset());
    // The hook holds a handle instead of `this`, so a call made after this component is gone
    // returns the value unchanged.
    if (Engine::InputField* field = m_InputField.Get())
        field->SetShownText([self = Engine::Handle<EmojiInputText>(this)](const std::string& value) {
            EmojiInputText* live = self.Get();
            return live ? live->ShownText(value) : value;
        });
}

void EmojiInputText::OnDestroy()
{
    if (Engine::InputField* field = m_InputField.Get())
        field->SetShownText(nullptr);
}

std::string EmojiInputText::ShownText(const std::string& value)
{
    // Cleared before the early return, so positions from the previous value never outlive it.
    placeholders.clear();
    if (!emojiRects || emojiRects->empty())
        return value;
    return Engine::Utf16::ToUtf8(RecordsTableRow::ReplaceEmoji(*emojiRects, Engine::Utf16::FromUtf8(value), placeholders));
}

void EmojiInputText::Update() { placePictures(); }

void EmojiInputText::placePictures()
{
    Engine::Text* label = m_Label.Get();
    std::size_t placed = 0;
    if (label && m_RawImageToClone && emojiRects) {
        for (const RecordsTableRow::PosStringTuple& placeholder : placeholders) {
            if (placed == pictures.size())
                pictures.emplace_back();
            // A slot just added is empty and gets its own copy of the template; a filled one is
            // reused.
            if (!pictures[placed]) {
                Engine::GameObject* copy = m_RawImageToClone->Instantiate(&label->transform(), true);
                if (!copy)
                    break;
                pictures[placed] = copy;
            }
            Engine::GameObject* picture = pictures[placed].Get();
            // A failed placement ends the loop without counting the picture, so the loop below
            // hides it and the ones after it.
            if (!picture || !RecordsTableRow::PlaceEmojiPicture(*label, *picture, placeholder.pos,
                                                                emojiRects->at(placeholder.emoji)))
                break;
            picture->SetActive(true);
            ++placed;
        }
    }
    // With five pictures in the pool and two placed, those at 2, 3 and 4 are hidden.
    for (std::size_t i = placed; i < pictures.size(); ++i)
        if (Engine::GameObject* picture = pictures[i].Get())
            picture->SetActive(false);
}

std::vector<Engine::GameObject*> EmojiInputText::ShownPictures() const
{
    std::vector<Engine::GameObject*> shown;
    for (const auto& handle : pictures)
        if (Engine::GameObject* picture = handle.Get(); picture && picture->ActiveSelf())
            shown.push_back(picture);
    return shown;
}
