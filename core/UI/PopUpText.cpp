/*
 * Shows a pop-up by copying the chosen style's template under this object and passing the text to
 * the copy's PopUpTextItem. The delayed Show ends in the immediate one, so both go through the
 * same style checks. An unusable style never throws: an index out of range is dropped silently, an
 * empty slot or a template without the item is logged.
 */
#include "core/UI/PopUpText.h"

#include "core/Extensions/MonoBeheviourExtensions.h"
#include "core/UI/PopUpTextItem.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/ProcessState.h"

namespace CORE::UI {

void PopUpText::Awake()
{
    // Being a function-local static, the reset is registered once, at the first Awake, however
    // many services follow.
    static const Engine::ProcessState::Registration registration{"PopUpText::Instance", [] { Instance = {}; }};
    Instance = this;
}

void PopUpText::Show(const std::string& text, int textSize, Engine::Vector2 position, int typeIndex, bool needHide)
{
    if (typeIndex < 0 || static_cast<std::size_t>(typeIndex) >= m_PopUpTextItems.size())
        return;
    const Engine::TemplateRef& style = m_PopUpTextItems[static_cast<std::size_t>(typeIndex)];
    if (!style) {
        Engine::Log::Warning("PopUpText on '" + Name() + "': style " + std::to_string(typeIndex) + " has no template");
        return;
    }
    Engine::GameObject* copy = style->Instantiate(&transform());
    copy->SetActive(true);
    copy->transform().SetPosition({position.x, position.y, transform().Position().z});
    PopUpTextItem* item = copy->GetComponent<PopUpTextItem>();
    if (!item) {
        Engine::Log::Warning("PopUpText on '" + Name() + "': the template '" + style->Name() +
                             "' carries no PopUpTextItem");
        return;
    }
    item->Show(text, textSize, needHide, false, 0);
}

void PopUpText::Show(const std::string& text, int textSize, int typeIndex, bool needHide, float time)
{
    // The text is captured by value because the caller's string may be gone when the delay ends.
    Extensions::MonoBeheviourExtensions::Invoke(
        *this,
        [this, text, textSize, typeIndex, needHide] {
            Show(text, textSize, transform().Position().XY(), typeIndex, needHide);
        },
        time);
}

void PopUpText::DestroyAll()
{
    for (PopUpTextItem* item : gameObject().GetComponentsInChildren<PopUpTextItem>(false))
        if (&item->gameObject() != &gameObject() && item->gameObject().ActiveInHierarchy())
            Engine::Destroy(&item->gameObject());
}

} // namespace CORE::UI
