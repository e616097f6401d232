/*
 * Presents one line as a routine of two steps that the caller awaits. Start gives the icon its
 * sprite and hides it, Enable runs the fade and then the typing, and Clear blanks both so that the
 * line can be presented again. Complete acts only on the name's writer, whose completing state
 * Enable reads to skip the fade. Icon and writer are checked at each use, so a line that lacks one
 * still presents the other.
 */
#include "ui/IndicatorStartInfo.h"

#include "platform/text/Localization.h"
#include "platform/tweens/Tween.h"
#include "game/TypeWriter.h"

namespace {
constexpr Engine::Color Hidden{0, 0, 0, 0};
constexpr float IconFadeSeconds = 0.1f;
} // namespace

void IndicatorStartInfo::Start()
{
    if (Engine::Image* icon = m_Icon.Get()) {
        icon->SetColor(Hidden);
        icon->SetSprite(m_IndicatorSettings ? m_IndicatorSettings->GrayIcon() : nullptr);
        icon->SetPreserveAspect(true);
    }
}

Engine::Routine IndicatorStartInfo::Enable()
{
    // The caller's routine runs this, so the line may be gone after any wait.
    const Engine::Handle<IndicatorStartInfo> self(this);
    const TypeWriter* name = m_WriterName.Get();
    if (Engine::Image* icon = m_Icon.Get(); icon && name && name->IsCompleting()) {
        icon->SetColor(Engine::Color::White());
    } else if (icon) {
        icon->SetColor(Hidden);
        // The tween keeps its own handle to the icon: if the icon is destroyed during the fade,
        // the setter does nothing and the getter returns Hidden.
        const Engine::Handle<Engine::Image> target(icon);
        const Engine::Tween fade = Engine::Tween::To([target] { return target ? target->GetColor() : Hidden; },
                                                     [target](Engine::Color color) {
                                                         if (target)
                                                             target->SetColor(color);
                                                     },
                                                     Engine::Color::White(), IconFadeSeconds)
                                       .SetTarget(target);
        co_await Engine::WaitForCompletion(fade);
    }
    if (!self)
        co_return;
    if (TypeWriter* writer = m_WriterName.Get()) {
        const std::string name = m_IndicatorSettings ? m_IndicatorSettings->GetName() : std::string();
        co_await writer->TypeText(Engine::Localization::ToUpper(name));
    }
}

void IndicatorStartInfo::Complete()
{
    if (TypeWriter* writer = m_WriterName.Get())
        writer->Complete();
}

void IndicatorStartInfo::Clear()
{
    if (Engine::Image* icon = m_Icon.Get())
        icon->SetColor(Hidden);
    if (TypeWriter* writer = m_WriterName.Get())
        writer->Clear();
}
