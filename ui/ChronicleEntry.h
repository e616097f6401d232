#pragma once
// One entry of the chronicle's list: a picture, a title with a note on its right, and lines under
// them; its height follows the lines it holds.

#include <string>

#include "platform/objects/Component.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/ui/SpriteAssets.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RichText.h"

struct SceneSetup;

class ChronicleEntry : public Engine::Component {
public:
    static constexpr float TitleHeight = 64;
    static constexpr float LineHeight = 44;
    static constexpr float PictureHeight = 120;

    // `bodyLines` lines of body text below the title; the entry is at least as tall as its picture.
    void Fill(const std::string& title, const std::string& note, const std::string& body, int bodyLines);
    // A picture (nullptr hides it), in its colours or, for what is not yet found, as a dark silhouette.
    void SetPicture(Engine::SpriteRef sprite, bool silhouette);
    void SetTitleColor(Engine::Color color);

    std::string Title() const;
    std::string Note() const;
    std::string Body() const;
    bool IsSilhouette() const;

private:
    friend struct SceneSetup;
    Engine::Handle<Engine::Image> m_Picture;
    Engine::Handle<Engine::RichText> m_Title;
    Engine::Handle<Engine::RichText> m_Note;
    Engine::Handle<Engine::RichText> m_Body;
    Engine::Handle<Engine::LayoutElement> m_Layout;
};
