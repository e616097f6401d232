/*
 * Writes one entry's texts, picture and height to its widgets. Each handle is checked before use,
 * so an entry without some widget skips that part. The getters read back from the widgets, as no
 * copy of the content is kept.
 */
#include "ui/ChronicleEntry.h"

#include <algorithm>

#include "platform/objects/GameObject.h"

void ChronicleEntry::Fill(const std::string& title, const std::string& note, const std::string& body, int bodyLines)
{
    if (Engine::RichText* label = m_Title.Get())
        label->SetText(title);
    if (Engine::RichText* label = m_Note.Get())
        label->SetText(note);
    if (Engine::RichText* label = m_Body.Get())
        label->SetText(body);
    // Three lines give 64 + 3 * 44 = 196, plus 24 makes 220. One line gives 108, less than the
    // picture's 120, so the height is 144. A negative count is taken as 0.
    const float height = std::max(PictureHeight, TitleHeight + LineHeight * static_cast<float>(std::max(bodyLines, 0))) + 24;
    if (Engine::LayoutElement* layout = m_Layout.Get())
        layout->SetPreferredHeight(height);
}

void ChronicleEntry::SetPicture(Engine::SpriteRef sprite, bool silhouette)
{
    Engine::Image* picture = m_Picture.Get();
    if (!picture)
        return;
    // The sprite is tested before the next line moves it away.
    picture->gameObject().SetActive(sprite != nullptr);
    picture->SetSprite(std::move(sprite));
    picture->SetColor(silhouette ? Engine::Color(0.05f, 0.06f, 0.12f, 0.9f) : Engine::Color::White());
}

void ChronicleEntry::SetTitleColor(Engine::Color color)
{
    if (Engine::RichText* label = m_Title.Get())
        label->SetColor(color);
}

namespace {
std::string TextOf(Engine::RichText* label) { return label ? label->GetText() : std::string(); }
} // namespace

std::string ChronicleEntry::Title() const { return TextOf(m_Title.Get()); }
std::string ChronicleEntry::Note() const { return TextOf(m_Note.Get()); }
std::string ChronicleEntry::Body() const { return TextOf(m_Body.Get()); }
bool ChronicleEntry::IsSilhouette() const
{
    const Engine::Image* picture = m_Picture.Get();
    // The state is read from the tint: SetPicture uses a red of 0.05 for a silhouette and 1
    // otherwise, so new tints must stay on their side of 0.5.
    return picture && picture->gameObject().ActiveInHierarchy() && picture->GetColor().r < 0.5f;
}
